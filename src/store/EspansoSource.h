#pragma once
// An espanso match file (YAML): each entry of its "matches:" list with a
// "trigger" (or several "triggers") and a "replace" text becomes one tavlet
// per trigger. A date variable ({{name}} with "type: date") becomes our date
// field where one shows exactly the same; other variables, and options that
// have no setting of a tavlet here, stay as they are and are noted in the
// summary. Entries that are not plain text (regular expressions, images,
// forms, HTML) are left out and noted.
//
// The whole file is parsed when the source is opened: a file that is not
// YAML, or too deeply nested, raises ImportFormatError with its line before
// anything is imported.

#include "ImportSource.h"
#include "ImportSummary.h"

#include "platform/FileSystem.h"

#include <deque>
#include <memory>
#include <string>

namespace tavlets::store {

class EspansoSource : public ImportSource {
public:
    EspansoSource(platform::FileSystem& files, const std::string& path, ImportSummary& summary);
    ~EspansoSource() override;
    bool Next(ImportItem& item) override;

private:
    struct Parsed;

    std::unique_ptr<Parsed> parsed_;
    ImportSummary& summary_;
    std::deque<ImportItem> pending_;
};

} // namespace tavlets::store

#pragma once
// A Beeftext combo list (JSON): each combo's keyword and snippet become a
// tavlet; a disabled combo comes in disabled, and its case sensitivity
// becomes the tavlet's own case rule. A #{dateTime:format} variable becomes
// our date field where one shows exactly the same; other variables and loose
// matching are kept or left to the global settings, and noted in the
// summary. A combo's group becomes its category (by the group's name).
//
// The whole file is parsed when the source is opened: a file that is not
// JSON raises ImportFormatError with its line before anything is imported.

#include "ImportSource.h"
#include "ImportSummary.h"
#include "PeerText.h"

#include "platform/FileSystem.h"

#include <memory>
#include <string>

namespace tavlets::store {

class BeeftextSource : public ImportSource {
public:
    BeeftextSource(platform::FileSystem& files, const std::string& path, ImportSummary& summary);
    ~BeeftextSource() override;
    bool Next(ImportItem& item) override;

private:
    struct Parsed;

    std::unique_ptr<Parsed> parsed_;
    ImportSummary& summary_;
};

// A Beeftext snippet as our text: the variables that have an equivalent made
// into our commands; notes says what was kept as written.
std::string BeeftextSnippetText(const std::string& snippet, std::vector<std::string>& notes);

} // namespace tavlets::store

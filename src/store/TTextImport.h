#pragma once
// Imports the tavlets of a text file (ASCII-delimited, tagged text, CSV or an
// AutoCorrect list) or of another expander's library (ImportFormats.h) into an
// open data file: the defaults of an imported
// tavlet, the duplicate policies with their question, and the error messages.
//
// Tavlets are written in batches of whole tavlets (see ImportBatch), each
// batch one change of the file: memory stays bounded, and an error (in the
// source or while writing) loses no earlier batch. What was read before a formatting error
// is written before the error is shown.

#include "ImportDefaults.h"
#include "ImportFormats.h"
#include "ImportResult.h"
#include "ImportSource.h"
#include "TDatabase.h"

#include "common/UserPrompt.h"

#include <string>

namespace tavlets::store {

class ImportBatch;
class TDataFile;

class TTextImport {
public:
    TTextImport(TDatabase& db, UserPrompt& prompt, const ImportDefaults& defaults)
        : db_(db), prompt_(prompt), defaults_(defaults) {}

    ImportResult Import(const std::string& target, ImportFormat format, const std::string& source,
                        int policy, const ImportProgress& progress = {});

    // The same from any source; caption heads its error messages.
    ImportResult ImportFrom(const std::string& target, ImportSource& source,
                            const std::string& caption, int policy,
                            const ImportProgress& progress = {});

    // The fixed record of an imported tavlet: the defaults, and the item's own
    // settings where it has them.
    static TTavletHead NewHead(const ImportItem& item, const ImportDefaults& defaults);
    // "Tavlets Import ASCII Error" and the like.
    static std::string CaptionOf(ImportFormat format);

    // The least number of tavlets in a batch.
    static constexpr int BatchSize = 500;

private:
    void FailWith(ImportResult& result, const std::string& caption, const std::string& text);
    // The id of the category named name below the import's own category,
    // made when there is none (the batch under way is written first); the
    // import's own category when it cannot be made. Raises
    // platform::FileIOError.
    std::int32_t CategoryNamed(ImportBatch& batch, TDataFile& file, const std::string& target,
                               const std::string& name);

    TDatabase& db_;
    UserPrompt& prompt_;
    ImportDefaults defaults_;
};

// The duplicate question; its answers in the order of the options.
enum class DuplicateAnswer { Duplicate, Replace, Ignore, Cancel };
DuplicateAnswer AskDuplicate(UserPrompt& prompt, const std::string& name);

} // namespace tavlets::store

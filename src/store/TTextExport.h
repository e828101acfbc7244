#pragma once
// Export of every tavlet of an open data file, in the order of its rows, as
// tagged text (ExportItems) or as a readable listing (OutputItems). The file
// is written whole through a temporary file: a failed export leaves any file
// that was at the path as it was.

#include "TDatabase.h"

#include "common/SuffixLetters.h"
#include "common/UserPrompt.h"

#include <string>

namespace tavlets::store {

class TTextExport {
public:
    TTextExport(TDatabase& db, UserPrompt& prompt, const SuffixLetters& letters)
        : db_(db), prompt_(prompt), letters_(letters) {}

    // True on success; an error is shown.
    bool ExportItems(const std::string& dataFile, const std::string& outPath);
    bool OutputItems(const std::string& dataFile, const std::string& outPath);

private:
    bool Write(const std::string& outPath, const std::string& bytes, const std::string& caption,
               const std::string& intro);

    TDatabase& db_;
    UserPrompt& prompt_;
    SuffixLetters letters_;
};

} // namespace tavlets::store

#pragma once
// An AutoKey folder of phrases: each phrase is a text file "name.txt" with
// its description ".name.json" beside it, in the folder or one below it.
// Every abbreviation of a phrase becomes a tavlet with the phrase's text;
// "ignore case" and "match case" become the tavlet's own case rule, a phrase
// that keeps the typed abbreviation keeps it here. A <date format=...> macro
// becomes our date field where one shows exactly the same. Scripts, phrases
// without an abbreviation, and what has no setting of a tavlet here are
// left out or kept as written, and noted in the summary.
//
// The folder is listed when the source is opened (at most MaxFiles entries,
// MaxDepth folders deep, links not followed); each phrase is read as it is
// imported, and a description that is not JSON stops the import there with
// its file and line.

#include "ImportSource.h"
#include "ImportSummary.h"
#include "PeerText.h"

#include "platform/FileSystem.h"

#include <string>
#include <vector>

namespace tavlets::store {

class AutoKeySource : public ImportSource {
public:
    AutoKeySource(platform::FileSystem& files, const std::string& folder, ImportSummary& summary);
    bool Next(ImportItem& item) override;

    static constexpr std::size_t MaxFiles = 20000;
    static constexpr int MaxDepth = 8;
    static constexpr std::size_t MaxDescriptionBytes = 1u << 20;

private:
    struct Phrase {
        std::string relative; // "Sub/name": the text is relative + ".txt"
        bool script = false;  // "name.py", a script, not a phrase
    };

    void List(const std::string& relative, int depth, std::size_t& seen);
    std::string PathOf(const std::string& relative) const;

    platform::FileSystem& files_;
    std::string folder_;
    ImportSummary& summary_;
    std::vector<Phrase> phrases_;
    std::size_t next_ = 0;
    std::vector<ImportItem> pending_;
    PeerTextBudget budget_;
};

// An AutoKey phrase's text as ours: a <date format=...> macro made into our
// date field where one shows exactly the same; other macros kept as written
// and noted.
std::string AutoKeyPhraseText(const std::string& phrase, std::vector<std::string>& notes);

} // namespace tavlets::store

#pragma once
// A tagged text file, as the tagged text export writes it: items that each
// begin with "<ITEM NAME>" and the name's line, then optional "<REPLACE>" and
// "<SUFFIX>" lines, then the replacement text exactly; items are separated by
// a CR LF. Read item by item, so that a file of any size takes bounded memory.

#include "ImportFormatError.h"
#include "ImportSource.h"
#include "SourceStream.h"

#include "common/SuffixLetters.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavlets::store {

inline constexpr std::string_view ItemNameTag = "<ITEM NAME>";
inline constexpr std::string_view ReplaceTag = "<REPLACE>";
inline constexpr std::string_view SuffixTag = "<SUFFIX>";

// The file does not begin with "<ITEM NAME>".
class NotTaggedTextError : public ImportFormatError {
public:
    NotTaggedTextError()
        : ImportFormatError("line 1", "the file does not begin with <ITEM NAME>") {}
};

// One item: the text between its "<ITEM NAME>" and the next (or the end of
// the file, last). Nothing when the item holds neither a name nor a text.
std::optional<ImportItem> ParseTaggedItem(std::string_view item, bool last,
                                          const SuffixLetters& letters);

class TaggedTextSource : public ImportSource {
public:
    // Raises NotTaggedTextError when the file does not begin with the tag.
    TaggedTextSource(platform::FileSystem& files, const std::string& path,
                     const SuffixLetters& letters);
    bool Next(ImportItem& item) override;

    // The longest item read; a longer one is a formatting error.
    static constexpr std::size_t MaxItemBytes = 16u << 20;

private:
    SourceStream stream_;
    SuffixLetters letters_;
    std::string buffer_;
    std::size_t start_ = 0;      // of the current item's text, after its tag
    std::size_t searchFrom_ = 0; // where the next tag may begin
    long long line_ = 1;         // of the current item's tag
    bool eof_ = false;
    bool done_ = false;
};

} // namespace tavlets::store

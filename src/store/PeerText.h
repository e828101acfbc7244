#pragma once
// What the readers of other expanders' libraries share: a whole file read
// with a cap on its size, UTF-8 checks, line numbers of byte offsets, and a
// text made into the code page and line breaks of a tavlet.

#include "platform/FileSystem.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlets::store {

// No library file of another expander comes near this.
inline constexpr std::size_t MaxPeerFileBytes = 16u << 20;
// The texts one import may produce in all (an alias repeated in a YAML file
// can make a small file stand for a great deal of text).
inline constexpr std::size_t MaxPeerTextBytes = 32u << 20;

// The whole file. Raises ImportFormatError when it is larger than
// MaxPeerFileBytes and platform::FileIOError when it cannot be read.
std::string ReadPeerFile(platform::FileSystem& files, const std::string& path,
                         std::size_t limit = MaxPeerFileBytes);

// The offset of the first byte that is not part of valid UTF-8, or npos.
std::size_t FirstBadUtf8(std::string_view text);
bool IsUtf8(std::string_view text);

// The line (1 for the first) that the byte at offset is on.
long long LineOfOffset(std::string_view text, std::size_t offset);

// A text in UTF-8 as a tavlet holds it: in the program's code page (a
// character it lacks becomes '?', and lost is set) with every line feed not
// after a carriage return made a CR LF.
std::string PeerTextToAnsi(std::string_view utf8, bool& lost);

// The same, noting in notes (once) that characters became '?'.
std::string PeerTextToAnsi(std::string_view utf8, std::vector<std::string>& notes);

// The same for a name: no line breaks to mend.
std::string PeerNameToAnsi(std::string_view utf8, bool& lost);

// Adds note to notes unless it is there already.
void AddNoteOnce(std::vector<std::string>& notes, std::string note);

// Whether a name can be typed as an abbreviation: not empty, no control characters.
bool IsTypableName(std::string_view ansi);

// The tavlet name another expander's abbreviation becomes (word: what that
// program calls it, "trigger", "keyword"...). Nothing, with why set, when it
// is empty, holds a control character or a character the code page lacks, or
// is longer than a tavlet's name.
std::optional<std::string> PeerAbbreviation(std::string_view utf8, std::string_view word,
                                            std::string& why);

// Counts the texts of one import against MaxPeerTextBytes.
class PeerTextBudget {
public:
    // Raises ImportFormatError (at where) once the texts pass the limit.
    void Spend(std::size_t bytes, const std::string& where);

private:
    std::size_t spent_ = 0;
};

} // namespace tavlets::store

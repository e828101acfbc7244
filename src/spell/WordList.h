#pragma once
// A user word list: a plain text file, one word a line, UTF-8. The include
// list holds words the dictionary does not know but are right; the exclude
// list, words it knows but that are always reported.

#include "platform/FileSystem.h"
#include "platform/ReadSmallFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlets::spell {

struct WordListRead {
    std::vector<std::string> words; // in file order, trimmed, without empty lines
    std::string problem;            // why the file could not be used; empty when it could
};

// A missing file is an empty list. A file that is not text (a NUL byte, or
// bytes that are not UTF-8), larger than MaxWordListBytes or that cannot be
// read is reported and its words are not used.
WordListRead ReadWordList(platform::FileSystem& files, const std::string& path);

inline constexpr std::uint64_t MaxWordListBytes = platform::MaxSmallFileBytes;

// Before a list that could not be read is replaced: a copy of it beside it
// (path + ".damaged"), so that the words it holds are not lost. False and
// error when no copy could be made (the list must then stay as it is).
bool KeepUnreadWordList(platform::FileSystem& files, const std::string& path,
                        platform::FileError& error);

// Replaces the file with the words, one a line (making its folder when
// missing); false and error when it fails.
bool WriteWordList(platform::FileSystem& files, const std::string& path,
                   const std::vector<std::string>& words, platform::FileError& error);

// The word trimmed of spaces and tabs at both ends.
std::string TrimWord(const std::string& word);

} // namespace tavlets::spell

#pragma once
// Settings files, lists and desktop entries are small. One far larger than
// any of them (a file filled by mistake, or one that keeps growing) is not
// taken into memory: it is refused and left as it is.

#include "FileSystem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavlets::platform {

inline constexpr std::uint64_t MaxSmallFileBytes = 16u << 20;

// The text of the refusal: "It is larger than 16 MB, ...".
std::string TooLargeText();

// The whole file, read through files.Open; nothing, with error, when it
// cannot be read, or when it holds more than MaxSmallFileBytes (EFBIG and
// TooLargeText()). No more than the bound is ever read.
std::optional<std::string> ReadSmallFile(FileSystem& files, const std::string& path,
                                         FileError& error);

} // namespace tavlets::platform

#pragma once
// The start of a file on the drive, read without trusting what stands at its
// name: a pipe, a device or a folder gives nothing rather than a wait for a
// writer or an endless read.

#include <cstddef>
#include <optional>
#include <string>

namespace tavlets::roamdeck {

// At most limit bytes from the start of the file at path; nothing when it
// is not a file or cannot be read.
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t limit);

} // namespace tavlets::roamdeck

#pragma once
// A program folder's PortableApp.ini: read (at most kMaxIniBytes of it) and
// written back with every other line kept.
//
//   [ProgramInfo]  Exe, Name, Description
//   [Preferences]  AutoRun=Yes|No   ("yes" or "true" in any case mean yes)
//
// A file may be UTF-8 (with or without a mark), UTF-16 with a mark, or in the
// ANSI code page as a drive prepared on Windows has it; it is written back in
// the same encoding, in UTF-8 when the ANSI code page lacks a character of
// the new values.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavlets::roamdeck {

inline constexpr std::size_t kMaxIniBytes = 64 * 1024;

struct PortableAppInfo {
    std::string exe;
    std::string name;
    std::string description;
    bool autoRun = false;
    bool operator==(const PortableAppInfo&) const = default;
};

struct PortableAppRead {
    bool exists = false;    // a file (not a folder) of that name is there
    bool readable = false;  // and could be opened
    bool truncated = false; // longer than kMaxIniBytes: only its start was read
    PortableAppInfo info;
    std::vector<std::string> problems; // lines that could not be read
};

bool IsYes(std::string_view value);

PortableAppRead ReadPortableApp(const std::string& path);

// Writes the four values, keeping the rest of the file; a file with lines
// that could not be read is first kept as "<file>.damaged". Raises
// std::runtime_error with a message for the user when nothing was written
// (the file on disk is then as it was).
void WritePortableApp(const std::string& path, const PortableAppInfo& info);

} // namespace tavlets::roamdeck

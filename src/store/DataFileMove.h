#pragma once
// Moving a data file (or a word list) to another place, as the preferences
// do when the user picks a new folder: the file is copied whole, the copy is
// read back and compared, the settings are switched to the copy, and only
// then is the original removed. A file another program holds is not moved.

#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlets::store {

// True when the file is at target afterwards and gone from source (or the two
// are the same file). Asks before replacing an existing target; reports its
// own failures, and then leaves the source where it was.
//
// switchOver, called once the copy is whole and before the original goes,
// makes the settings name the target and saves them; false (after its own
// message) keeps the source and drops the copy. So a move cut short at any
// moment leaves the settings naming a file that is there and whole.
bool MoveDataFile(platform::FileSystem& files, UserPrompt& prompt, const std::string& source,
                  const std::string& target, const std::function<bool()>& switchOver = {});

// The file's size in bytes, or -1 when there is no such file.
std::int64_t FileSizeOf(platform::FileSystem& files, const std::string& path);

// Whether the path is one of the open files (compared without regard to case).
bool IsFileOpen(const std::vector<std::string>& openFiles, const std::string& path);

} // namespace tavlets::store

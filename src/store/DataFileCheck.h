#pragma once
// A look at one data file without changing it: its version, what it holds and
// anything damaged in it.

#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlets::store {

struct DataFileReport {
    int version = 0; // 0 = not recognised
    int status = 0;  // a TDataFileStatus
    std::string lastError;
    int tavlets = 0; // records of an older file
    int categories = 0;
    int entries = 0; // directory entries of a version-2003 file
    int liveEntries = 0;
    int freeExtents = 0;
    std::uint64_t freeBytes = 0;
    std::vector<std::string> problems; // empty for a sound file
};

// Never asks anything: an older file is only read, not converted.
DataFileReport CheckDataFile(platform::FileSystem& files, UserPrompt& prompt,
                             const std::string& path);

} // namespace tavlets::store

#pragma once
// Rebuilds a damaged data file of the current format from what is still in
// it, into a new file that takes the damaged file's place; the damaged file
// is kept beside it under another name, untouched.
//
// The chunks are found through whatever of the chunk directory is still
// whole: entries that point inside the file at chunks of the right shape.
// Where the directory accounts for nothing (a file cut short loses its
// directory, which sits at the end; a torn page loses some entries), the
// data area is searched for tavlet records, and the text written right
// after each record is taken as its text when it fits; tavlets found that
// way are named in the report, for the user to check.

#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <string>
#include <vector>

namespace tavlets::store {

struct RepairReport {
    bool repaired = false;
    std::string error;  // why not, when not repaired
    std::string keptAs; // where the damaged file now is
    int tavlets = 0;
    int categories = 0;
    bool searched = false;          // some tavlets were found by searching
    std::vector<std::string> notes; // what could not be recovered whole
};

// The name the damaged file is kept under: "name.damaged.tvx", or with a
// number when that exists already.
std::string DamagedCopyName(platform::FileSystem& files, const std::string& path);

RepairReport RepairDataFile(platform::FileSystem& files, UserPrompt& prompt,
                            const std::string& path);

// The report as lines for the user.
std::string RepairSummary(const RepairReport& report);

} // namespace tavlets::store

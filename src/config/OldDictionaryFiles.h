#pragma once
// The include and exclude word lists of the previous major version: at the
// first start, when the user has none of the lists yet, the program offers to
// copy the old version's lists onto the new paths.

#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <array>
#include <string>

namespace tavlets::config {

class TConfigManager;

// Where the previous version kept its word-list paths, below each registry root.
inline const std::string kOldDictionaryKey =
    "Software\\Penwright Software Solutions\\Tavlets\\Dictionary";

// The four lists in the order they are copied.
inline constexpr std::array<const char*, 4> kWordListSettings = {
    "American Include", "American Exclude", "British Include", "British Exclude"};

// Asks, and on Yes copies each old list that exists over the new one named by
// the settings; stops at the first copy that fails, after saying why. Asks
// nothing when one of the new lists exists or no old one does.
void CopyOldDictionaryFiles(TConfigManager& config, platform::FileSystem& files, UserPrompt& prompt,
                            const std::string& programName);

} // namespace tavlets::config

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

// In the dictionary folder while an agreed copy is under way: the copy is
// finished at the next start when it was cut short.
inline const std::string kOldListsCopyMarker = ".copying old word lists";

// Asks, and on Yes copies each old list that exists over the new one named by
// the settings; stops at the first copy that fails, after saying why. Asks
// nothing when one of the new lists exists or no old one does. A copy cut
// short by a kill or a power loss is finished at the next call without a
// question: only the lists still missing are copied.
void CopyOldDictionaryFiles(TConfigManager& config, platform::FileSystem& files, UserPrompt& prompt,
                            const std::string& programName);

} // namespace tavlets::config

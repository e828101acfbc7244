#pragma once
// The name of the copy kept when an older data file is converted.

#include <string>

namespace tavlets::store {

// The path with its extension replaced by pattern, then every '#' removed and
// every '.' replaced by "v2." throughout the path: /data/tavlets.tvx with
// "_bak###.~tvx" gives /data/tavlets_bakv2.~tvx.
std::string ConversionBackupName(const std::string& path, const std::string& pattern);

// The path with its extension (from the last '.' of the file name) replaced.
std::string ChangeFileExt(const std::string& path, const std::string& extension);

} // namespace tavlets::store

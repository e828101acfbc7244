#pragma once
// The names of the copies kept of a data file: the backup generations, and
// the copy kept when an older data file is converted.

#include <string>

namespace tavlets::store {

// The path with its extension replaced by pattern, then every '#' removed and
// every '.' replaced by "v2." throughout the path: /data/tavlets.tvx with
// "_bak###.~tvx" gives /data/tavlets_bakv2.~tvx.
std::string ConversionBackupName(const std::string& path, const std::string& pattern);

// Generation n of a data file's backups, as a name without folder: every
// ".tvx" (any case) of fileName replaced by the pattern, whose first run of
// '#' receives n padded with zeros to the run's length (other '#' go). A
// pattern without '#' takes n before its first '.'; an empty one is ".###".
// With "_bak###.~tvx", tavlets3.tvx gives tavlets3_bak000.~tvx for 0.
std::string BackupName(const std::string& fileName, int generation, const std::string& pattern);

// The extension the backups carry (from the pattern's last '.'; ".tvx" when
// it has none), and the part of the pattern before its first '#'.
std::string BackupExtension(const std::string& pattern);
std::string BackupStem(const std::string& pattern);

// The path with its extension (from the last '.' of the file name) replaced.
std::string ChangeFileExt(const std::string& path, const std::string& extension);

} // namespace tavlets::store

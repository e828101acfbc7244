#pragma once
// Readers of the three older data file formats (versions 1000, 2001 and 2002):
// fixed-size records, one after another, each becoming a TImportRec.

#include "common/TImportRec.h"
#include "platform/FileSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace tavlets::store {

// Appends every record of the file, in file order, to list. Returns the error
// of a failed open or read; the records read before it stay in the list. A
// record cut short by the end of the file ends a version-2002 file quietly and
// is an error in the others. Other versions add nothing.
std::optional<platform::FileError> ReadOldFormatTavlets(platform::FileSystem& files,
                                                        const std::string& path, int version,
                                                        std::vector<TImportRec>& list);

// One record of an older format as a TImportRec; record holds the whole record.
TImportRec DecodeOldRecord(int version, const unsigned char* record);

// The size of one record of an older format, 0 for other versions.
std::uint64_t OldRecordSize(int version);

// The text of a read that ended before the bytes it needed.
inline constexpr const char* ShortReadText = "Reached the end of the file.";

} // namespace tavlets::store

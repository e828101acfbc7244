#pragma once
// The byte layout of a version-2003 tavlet data file: a 24-byte header, the
// chunks back to back from offset 24, and the chunk directory in the last
// EntryCount * 22 bytes. Little-endian and packed.

#include "common/TDateTime.h"

#include <cstddef>
#include <cstdint>

namespace tavlets::store {

inline constexpr char FileMagic[4] = {'t', 'v', '2', '0'};
inline constexpr std::int32_t CurrentVersion = 2003;
inline constexpr std::uint64_t HeaderSize = 24;
inline constexpr std::uint64_t HeaderBlockOffset = 8;
inline constexpr std::uint64_t ChunkEntrySize = 22;

// Record sizes of the older formats.
inline constexpr std::uint64_t Version1000RecordSize = 3039;
inline constexpr std::uint64_t Version2001RecordSize = 3373;
inline constexpr std::uint64_t Version2002RecordSize = 3395;

enum TChunkKind : std::uint8_t {
    ckCategory = 1,
    ckTavlet = 2,
    ckText = 3,
    ckNotes = 4,
    ckScope = 5,
    ckWindowOnly = 6,
};

enum ChunkFlag : std::uint8_t {
    cfLive = 1,    // the entry is in use; 0 = a free extent that may be reused
    cfIgnored = 2, // skipped when the directory is loaded
};

enum TDataFileStatus : std::uint8_t {
    dfsReady = 0,
    dfsError = 1,
    dfsMissing = 2,
    dfsOldFormat = 3,
    dfsUnknown = 4,
};

#pragma pack(push, 1)
// The 16 bytes at offset 8, always read and written as one block.
struct THeaderBlock {
    std::uint32_t EntryCount = 0;
    std::int64_t FileSize = HeaderSize;
    std::int32_t ChangeCount = 0;
};

struct TChunkEntry {
    std::uint8_t Flags = 0;
    std::uint8_t Kind = 0;
    std::int32_t ID = 0;
    std::int32_t Offset = 0;
    std::uint32_t Length = 0;
    TDateTime Stamp = 0;

    bool IsLive() const { return (Flags & cfLive) != 0 && (Flags & cfIgnored) == 0; }
    bool IsFree() const { return Flags == 0; }
};
#pragma pack(pop)

static_assert(sizeof(THeaderBlock) == 16);
static_assert(sizeof(TChunkEntry) == ChunkEntrySize);
static_assert(offsetof(TChunkEntry, Kind) == 1);
static_assert(offsetof(TChunkEntry, ID) == 2);
static_assert(offsetof(TChunkEntry, Offset) == 6);
static_assert(offsetof(TChunkEntry, Length) == 10);
static_assert(offsetof(TChunkEntry, Stamp) == 14);

// The change counter after one more write or free.
inline std::int32_t NextChangeCount(std::int32_t count) {
    return count == -1 ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1);
}

} // namespace tavlets::store

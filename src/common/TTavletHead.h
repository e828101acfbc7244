#pragma once
// The fixed 396-byte part of a tavlet: the ckTavlet chunk of a data file and the
// front of TImportRec. Packed, little-endian, byte for byte as stored.

#include "CharArray.h"
#include "ShortString.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace tavlets {

static_assert(std::endian::native == std::endian::little,
              "records are read and written as little-endian memory images");

inline constexpr int SuffixFormCount = 12;
inline constexpr std::size_t NameLength = 32;
inline constexpr std::size_t SuffixWordSize = 26;

#pragma pack(push, 1)
struct TTavletHead {
    ShortString<NameLength> Name;
    std::uint8_t Enabled = 0;
    std::uint32_t ReplLen = 0;
    std::uint8_t UseClipboard = 0;
    std::uint16_t CaseMode = 0;
    std::int16_t OldKeyDelay = 0;
    std::uint8_t UseGlobal = 0;
    std::uint8_t NoRemove = 0;
    std::uint16_t SuffixMask = 0;
    CharArray<SuffixWordSize> BaseWord;
    std::uint8_t CustomSuffix = 0;
    CharArray<SuffixWordSize> SuffixText[SuffixFormCount];
    std::uint8_t NoLower = 0;
    std::int32_t CategoryId = -1;
    std::uint32_t KeyDelay = 0;
    std::uint8_t RichText = 0;

    // Older writers kept the keystroke delay in the 16-bit field; a record read
    // from a file gets it moved into KeyDelay.
    void MoveOldKeyDelay() {
        if (OldKeyDelay != 0 && KeyDelay == 0) {
            KeyDelay = static_cast<std::uint16_t>(OldKeyDelay);
            OldKeyDelay = 0;
        }
    }
};
#pragma pack(pop)

static_assert(sizeof(TTavletHead) == 396);
static_assert(offsetof(TTavletHead, Name) == 0);
static_assert(offsetof(TTavletHead, Enabled) == 33);
static_assert(offsetof(TTavletHead, ReplLen) == 34);
static_assert(offsetof(TTavletHead, UseClipboard) == 38);
static_assert(offsetof(TTavletHead, CaseMode) == 39);
static_assert(offsetof(TTavletHead, OldKeyDelay) == 41);
static_assert(offsetof(TTavletHead, UseGlobal) == 43);
static_assert(offsetof(TTavletHead, NoRemove) == 44);
static_assert(offsetof(TTavletHead, SuffixMask) == 45);
static_assert(offsetof(TTavletHead, BaseWord) == 47);
static_assert(offsetof(TTavletHead, CustomSuffix) == 73);
static_assert(offsetof(TTavletHead, SuffixText) == 74);
static_assert(offsetof(TTavletHead, NoLower) == 386);
static_assert(offsetof(TTavletHead, CategoryId) == 387);
static_assert(offsetof(TTavletHead, KeyDelay) == 391);
static_assert(offsetof(TTavletHead, RichText) == 395);

} // namespace tavlets

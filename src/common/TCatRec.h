#pragma once
// One category: the ckCategory chunk of a data file and the element of TCatArray.

#include "ShortString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavlets {

// Category ids: 0 and above are categories; the others have fixed meanings.
inline constexpr std::int32_t CatUnassigned = -1;
inline constexpr std::int32_t CatTopLevel = -2; // the whole file, or directly under it
inline constexpr std::int32_t CatPlaceholder = -3;

inline constexpr std::size_t CategoryNameLength = 25;

#pragma pack(push, 1)
struct TCatRec {
    ShortString<CategoryNameLength> Name;
    std::int32_t ID = 0;
    std::int32_t ParentID = CatTopLevel;
};
#pragma pack(pop)

static_assert(sizeof(TCatRec) == 34);
static_assert(offsetof(TCatRec, Name) == 0);
static_assert(offsetof(TCatRec, ID) == 26);
static_assert(offsetof(TCatRec, ParentID) == 30);

using TCatArray = std::vector<TCatRec>;

} // namespace tavlets

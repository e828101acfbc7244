#pragma once
// One window-title entry of a tavlet's scope list (264 bytes, packed).

#include "CharArray.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavlets {

enum ScopeFlag : std::uint32_t {
    sfStored = 1, // set on every entry the editor stores
    sfOnTop = 2,  // "A window with this title must be on top": takes part in matching
    sfExact = 4,  // the whole title must match; clear = a part of it suffices
};

inline constexpr std::size_t ScopeTitleSize = 260;

#pragma pack(push, 1)
struct TScopeRec {
    CharArray<ScopeTitleSize> Title;
    std::uint32_t Flags = sfStored;
};
#pragma pack(pop)

static_assert(sizeof(TScopeRec) == 264);
static_assert(offsetof(TScopeRec, Flags) == 260);

using TScopeArray = std::vector<TScopeRec>;

} // namespace tavlets

#pragma once
// The layout of the shared memory object "tv03mpas": the shared record at
// offset 0 with its fixed offsets, then what the X11 key sender and the hook
// library's listener exchange.

#include "InjectedKeyRing.h"
#include "platform/TSharedHookData.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavlets::platform::x11 {

struct HookSharedArea {
    TSharedHookData Record;
    std::uint8_t Reserved[64 - sizeof(TSharedHookData)]{};
    // The keycode the sender bound for the playback-end key (0 = none yet).
    std::atomic<std::uint32_t> EndKeycode{0};
    std::uint32_t Reserved2 = 0;
    InjectedKeyRing Injected;
};

static_assert(offsetof(HookSharedArea, Record) == 0);
static_assert(offsetof(HookSharedArea, EndKeycode) == 64);

// The name of the shared memory object of this user on a display:
// "/tv03mpas-<uid>-<display>" (":1" gives "_1"), "/tv03mpas-<uid>" without one.
// One record per user and display: programs on another display of the same
// user (a second session, a virtual one) each have their own hook.
std::string HookSharedObjectNameFor(const char* display);
// This process's: DISPLAY as it was at the first call.
std::string HookSharedObjectName();

} // namespace tavlets::platform::x11

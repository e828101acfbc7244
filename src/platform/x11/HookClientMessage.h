#pragma once
// How the keyboard hook library's messages travel to the main window on X11:
// a ClientMessage event (format 32) sent to the window whose id the program
// stores in the shared record's hMain. Its message type is the atom named
// below; data.l[0] is the message number (UM_HOOKCHAR ...), data.l[1] the
// WParam and data.l[2] the LParam. No X headers here: a Qt program reads the
// five longs of an xcb or Xlib client message and hands them to Decode.

#include <cstdint>
#include <optional>

namespace tavlets::platform::x11 {

inline constexpr const char* HookMessageAtomName = "_TAVLETS_HOOK_MESSAGE";

struct HookMessage {
    std::uint32_t Message = 0;
    std::uint32_t WParam = 0;
    std::uint32_t LParam = 0;

    friend bool operator==(const HookMessage&, const HookMessage&) = default;
};

// The first three of the event's data longs; the rest are zero.
inline void EncodeHookMessage(const HookMessage& m, long data[5]) {
    data[0] = long(m.Message);
    data[1] = long(m.WParam);
    data[2] = long(m.LParam);
    data[3] = 0;
    data[4] = 0;
}

// The message of a client message whose type is the hook atom and whose
// format is 32; nothing otherwise.
inline std::optional<HookMessage> DecodeHookMessage(std::uint32_t type, std::uint32_t hookAtom,
                                                    int format, const long data[5]) {
    if (type != hookAtom || hookAtom == 0 || format != 32) {
        return std::nullopt;
    }
    return HookMessage{std::uint32_t(data[0]), std::uint32_t(data[1]), std::uint32_t(data[2])};
}

} // namespace tavlets::platform::x11

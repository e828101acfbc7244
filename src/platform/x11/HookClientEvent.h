#pragma once
// The xcb client message that carries a hook message to a window.

#include "HookClientMessage.h"

#include <xcb/xcb.h>

namespace tavlets::platform::x11 {

inline xcb_client_message_event_t HookClientEvent(std::uint32_t window, xcb_atom_t type,
                                                  const HookMessage& message) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    long data[5];
    EncodeHookMessage(message, data);
    for (int i = 0; i < 5; ++i) {
        event.data.data32[i] = std::uint32_t(data[i]);
    }
    return event;
}

} // namespace tavlets::platform::x11

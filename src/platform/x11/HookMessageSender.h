#pragma once
// Sends one of the main window's messages from another program (the helper
// tools): a ClientMessage of the hook message type to the window, on a
// connection of its own to the display of $DISPLAY.

#include "HookClientMessage.h"

#include <cstdint>
#include <string>

namespace tavlets::platform::x11 {

// False, with the reason in error, when there is no display or no such window.
bool SendHookMessage(std::uint32_t window, const HookMessage& message,
                     std::string* error = nullptr);

} // namespace tavlets::platform::x11

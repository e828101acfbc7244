#pragma once
// The operating-system services the engine uses, passed in together.

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/ForegroundWindow.h"
#include "platform/KeySender.h"
#include "platform/SharedHookMemory.h"

namespace tavlets::engine {

struct TEngineServices {
    platform::KeySender& keys;
    platform::Clock& clock;
    platform::Clipboard& clipboard;
    platform::ForegroundWindow& window;
    platform::SharedHookMemory& hook;
};

} // namespace tavlets::engine

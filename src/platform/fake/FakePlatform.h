#pragma once
// All the scripted doubles the engine talks to, writing into one event log.

#include "EventLog.h"
#include "FakeClipboard.h"
#include "FakeClock.h"
#include "FakeForegroundWindow.h"
#include "FakeKeySender.h"
#include "FakeSharedHookMemory.h"

namespace tavlets::fake {

struct FakePlatform {
    EventLog log;
    FakeKeySender keys{log};
    FakeClock clock{log};
    FakeClipboard clipboard{log};
    FakeForegroundWindow window;
    FakeSharedHookMemory hook;
};

} // namespace tavlets::fake

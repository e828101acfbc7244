#pragma once
// The shared hook record in plain memory, for tests.

#include "platform/SharedHookMemory.h"

namespace tavlets::fake {

class FakeSharedHookMemory : public platform::SharedHookMemory {
public:
    platform::TSharedHookData& Data() override { return data_; }

private:
    platform::TSharedHookData data_;
};

} // namespace tavlets::fake

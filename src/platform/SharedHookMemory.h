#pragma once
// The record shared with the keyboard hook library ("tv03mpas"). The library
// creates the mapping; the program maps it for its whole run.

#include "TSharedHookData.h"

namespace tavlets::platform {

class SharedHookMemory {
public:
    virtual ~SharedHookMemory() = default;
    virtual TSharedHookData& Data() = 0;
};

} // namespace tavlets::platform

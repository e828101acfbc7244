#pragma once

#include "VirtualKey.h"

#include <string>

namespace tavlets::platform {

// A short readable name of a virtual key: "A", "7", "Shift", "Num4", "F5",
// "Enter", "End-of-playback"; "vk<n>" for keys without one.
std::string VirtualKeyName(VirtualKey key);

} // namespace tavlets::platform

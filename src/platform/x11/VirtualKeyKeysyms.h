#pragma once
// Virtual-key codes and X keysyms. Letters and digits follow the layout (the
// key that types 'z' is the Z key), the punctuation keys of a US keyboard
// keep their place, everything else maps to its keysym.

#include "platform/VirtualKey.h"

#include <optional>
#include <xkbcommon/xkbcommon.h>

namespace tavlets::platform::x11 {

// The keysym of a virtual key (letters in lower case); 0 when it has none.
xkb_keysym_t KeysymOfVirtualKey(VirtualKey key);

// The XKB name of the key's place on a US keyboard ("AC01" for A, "TLDE"
// for the grave-accent key); null when the key is found by keysym alone.
const char* PlaceOfVirtualKey(VirtualKey key);

// Whether the place, not the keysym, decides the key (the punctuation keys).
bool VirtualKeyByPlace(VirtualKey key);

// The virtual key of a keysym, for reporting keys (any case of a letter);
// nothing for keysyms without one.
std::optional<VirtualKey> VirtualKeyOfKeysym(xkb_keysym_t sym);

// Keysyms of keys that set, latch or lock modifiers (Shift, Ctrl, the third
// and fifth levels, the group, Num Lock): such a key types nothing itself.
bool IsModifierKeysym(xkb_keysym_t sym);

} // namespace tavlets::platform::x11

#pragma once
// The OEM code page 437, which Windows uses for Alt codes without a leading 0.

namespace tavlets::platform::x11 {

// The character of byte b; 0 for byte 0.
char32_t OemCodePage437ToUnicode(unsigned char b);

} // namespace tavlets::platform::x11

#pragma once
// The window the user is typing into.

#include <cstdint>
#include <string>

namespace tavlets::platform {

using WindowHandle = std::uint32_t; // 0 = none

class ForegroundWindow {
public:
    virtual ~ForegroundWindow() = default;

    virtual WindowHandle Handle() = 0;
    // Its title in the ANSI code page; empty when there is no foreground
    // window or it has no title.
    virtual std::string Title() = 0;
    // The class of the program's window (X11: the class part of WM_CLASS,
    // "XTerm", "Mousepad"); empty when there is none or it cannot be told.
    virtual std::string ClassName() { return {}; }
};

} // namespace tavlets::platform

#pragma once
// The window the user types into, on X11: the window manager's active window
// (_NET_ACTIVE_WINDOW), or the input focus where there is no such window
// manager. Its title is _NET_WM_NAME (UTF-8), else WM_NAME, in the ANSI code
// page; its class is the class part of WM_CLASS.

#include "platform/ForegroundWindow.h"

#include <memory>
#include <string>

struct _XDisplay;

namespace tavlets::platform::x11 {

class X11ForegroundWindow : public ForegroundWindow {
public:
    // Nothing (reason in error) when the display cannot be opened.
    static std::unique_ptr<X11ForegroundWindow> Open(const char* displayName,
                                                     std::string* error = nullptr);
    ~X11ForegroundWindow() override;
    X11ForegroundWindow(const X11ForegroundWindow&) = delete;
    X11ForegroundWindow& operator=(const X11ForegroundWindow&) = delete;

    WindowHandle Handle() override;
    std::string Title() override;
    // The class part of WM_CLASS of the active window, or of the nearest
    // window above the focus that has one.
    std::string ClassName() override;

private:
    explicit X11ForegroundWindow(_XDisplay* display);
    std::string TitleOf(unsigned long window);

    _XDisplay* display_;
    unsigned long netActiveWindow_;
    unsigned long netWmName_;
    unsigned long utf8String_;
};

} // namespace tavlets::platform::x11

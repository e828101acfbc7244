#pragma once
// The visible top-level windows on X11: the windows the window manager lists
// in _NET_CLIENT_LIST (minimised ones too, as a taskbar shows them), or,
// without such a window manager, the mapped children of the root window.
// Titles are _NET_WM_NAME, else WM_NAME.

#include "platform/WindowList.h"

#include <memory>
#include <string>

struct _XDisplay;

namespace tavlets::platform::x11 {

class X11WindowList : public WindowList {
public:
    // Nothing (reason in error) when the display cannot be opened.
    static std::unique_ptr<X11WindowList> Open(const char* displayName,
                                               std::string* error = nullptr);
    ~X11WindowList() override;
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    std::vector<std::string> VisibleTitles() override;

private:
    explicit X11WindowList(_XDisplay* display);
    std::string TitleOf(unsigned long window);

    _XDisplay* display_;
};

} // namespace tavlets::platform::x11

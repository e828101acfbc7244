/*
 * Finds the window that takes the user's keyboard input and reads its title and class, over one
 * Xlib connection opened in Open and closed in the destructor. Handle prefers the root window's
 * _NET_ACTIVE_WINDOW and falls back to the input focus. Title and ClassName start from that window
 * and walk up through ParentBelowRoot until a window carries the property. During each walk
 * IgnoreErrors is installed, so a window closing in the middle raises no fatal error.
 */
#include "X11ForegroundWindow.h"

#include "common/TCodePage.h"

#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavlets::platform::x11 {

namespace {

// A window property of the given type, as bytes; nothing when it is missing.
bool ReadProperty(Display* display, Window window, Atom property, Atom type, std::string& out) {
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &format,
                           &items, &after, &data) != Success ||
        !data) {
        return false;
    }
    const std::size_t bytes = items * std::size_t(format / 8);
    out.assign(reinterpret_cast<const char*>(data), bytes);
    XFree(data);
    return actualType == type;
}

// The parent of window, or 0 at the top (the root's child) or when the
// window is gone.
Window ParentBelowRoot(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    // XQueryTree fails for a window that no longer exists, and the walk then stops.
    if (!XQueryTree(display, window, &root, &parent, &children, &n)) {
        return 0;
    }
    if (children) {
        XFree(children);
    }
    // Stopping below the root keeps the walks from reading the root window's own properties.
    return parent == root ? 0 : parent;
}

// Errors about windows that closed in the meantime are expected here.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

std::unique_ptr<X11ForegroundWindow> X11ForegroundWindow::Open(const char* displayName,
                                                               std::string* error) {
    Display* display = XOpenDisplay(displayName);
    if (!display) {
        if (error) {
            *error = "cannot open the X display";
        }
        return nullptr;
    }
    return std::unique_ptr<X11ForegroundWindow>(new X11ForegroundWindow(display));
}

// The atoms are interned once with only_if_exists False, so they exist even before a window
// manager sets them.
X11ForegroundWindow::X11ForegroundWindow(Display* display)
    : display_(display), netActiveWindow_(XInternAtom(display, "_NET_ACTIVE_WINDOW", False)),
      netWmName_(XInternAtom(display, "_NET_WM_NAME", False)),
      utf8String_(XInternAtom(display, "UTF8_STRING", False)) {}

X11ForegroundWindow::~X11ForegroundWindow() {
    XCloseDisplay(display_);
}

WindowHandle X11ForegroundWindow::Handle() {
    std::string bytes;
    // A missing or too-short property, or a window id of 0, falls back to the input focus.
    if (ReadProperty(display_, DefaultRootWindow(display_), netActiveWindow_, XA_WINDOW, bytes) &&
        bytes.size() >= sizeof(long)) {
        unsigned long window = 0;
        std::memcpy(&window, bytes.data(), sizeof window);
        if (window != 0) {
            return WindowHandle(window);
        }
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // PointerRoot means the focus follows the pointer and names no window, so it is reported as 0,
    // like None.
    return focus == PointerRoot ? 0 : WindowHandle(focus);
}

std::string X11ForegroundWindow::Title() {
    const WindowHandle window = Handle();
    // With no window there is no title, so TitleOf is never called with 0.
    return window == 0 ? std::string() : TitleOf(window);
}

std::string X11ForegroundWindow::TitleOf(unsigned long window) {
    auto* previous = XSetErrorHandler(IgnoreErrors);
    std::string title;
    // The focus may sit on a child without a title: walk up to the first that has one.
    for (Window w = window; w != 0 && title.empty();) {
        std::string utf8;
        // _NET_WM_NAME wins over WM_NAME when both are set. Either way the UTF-8 text is converted
        // to the ANSI code page.
        if (ReadProperty(display_, w, netWmName_, utf8String_, utf8)) {
            title = AnsiCodePage().FromUtf8(utf8);
            break;
        }
        XTextProperty property{};
        if (XGetWMName(display_, w, &property) && property.value) {
            char** list = nullptr;
            int count = 0;
            if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success &&
                count > 0 && list) {
                title = AnsiCodePage().FromUtf8(list[0]);
                XFreeStringList(list);
            }
            XFree(property.value);
            // A WM_NAME that exists ends the walk even when its conversion fails, which leaves the
            // title empty.
            break;
        }
        w = ParentBelowRoot(display_, w);
    }
    // XSync makes the server answer every request of the walk before the previous handler comes
    // back. Errors about vanished windows therefore still reach IgnoreErrors.
    XSync(display_, False);
    XSetErrorHandler(previous);
    return title;
}

std::string X11ForegroundWindow::ClassName() {
    const WindowHandle window = Handle();
    if (window == 0) {
        return {};
    }
    auto* previous = XSetErrorHandler(IgnoreErrors);
    std::string name;
    // The focus may sit on a child without a class: walk up to the first that has one.
    for (Window w = window; w != 0;) {
        XClassHint hint{};
        if (XGetClassHint(display_, w, &hint)) {
            // A class hint without a class part gives an empty name and still ends the walk.
            name = hint.res_class ? hint.res_class : "";
            XFree(hint.res_name);
            XFree(hint.res_class);
            break;
        }
        w = ParentBelowRoot(display_, w);
    }
    XSync(display_, False);
    XSetErrorHandler(previous);
    return name;
}

} // namespace tavlets::platform::x11

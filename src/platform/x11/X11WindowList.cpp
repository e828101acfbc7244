#include "X11WindowList.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavlets::platform::x11 {

namespace {

// Errors about windows that closed in the meantime are expected here.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// The windows of a property of type WINDOW; nothing when it is missing.
bool ReadWindows(Display* display, Window window, Atom property, std::vector<Window>& out) {
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, XA_WINDOW, &actualType,
                           &format, &items, &after, &data) != Success ||
        !data) {
        return false;
    }
    const bool ok = actualType == XA_WINDOW && format == 32;
    if (ok) {
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        out.assign(windows, windows + items);
    }
    XFree(data);
    return ok;
}

} // namespace

std::unique_ptr<X11WindowList> X11WindowList::Open(const char* displayName, std::string* error) {
    Display* display = XOpenDisplay(displayName);
    if (!display) {
        if (error) {
            *error = "cannot open the X display";
        }
        return nullptr;
    }
    return std::unique_ptr<X11WindowList>(new X11WindowList(display));
}

X11WindowList::X11WindowList(Display* display) : display_(display) {}

X11WindowList::~X11WindowList() {
    XCloseDisplay(display_);
}

std::string X11WindowList::TitleOf(unsigned long window) {
    const Atom netWmName = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8String = XInternAtom(display_, "UTF8_STRING", False);
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display_, window, netWmName, 0, 1 << 16, False, utf8String, &actualType,
                           &format, &items, &after, &data) == Success &&
        data) {
        if (actualType == utf8String && format == 8) {
            title.assign(reinterpret_cast<const char*>(data), items);
        }
        XFree(data);
    }
    if (!title.empty()) {
        return title;
    }
    XTextProperty property{};
    if (XGetWMName(display_, window, &property) && property.value) {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success &&
            count > 0 && list) {
            title = list[0];
            XFreeStringList(list);
        }
        XFree(property.value);
    }
    return title;
}

std::vector<std::string> X11WindowList::VisibleTitles() {
    auto* previous = XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display_);
    std::vector<Window> windows;
    const bool managed =
        ReadWindows(display_, root, XInternAtom(display_, "_NET_CLIENT_LIST", False), windows);
    if (!managed) {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(display_, root, &rootReturn, &parent, &children, &n) && children) {
            windows.assign(children, children + n);
            XFree(children);
        }
    }
    std::vector<std::string> titles;
    for (const Window w : windows) {
        if (!managed) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display_, w, &attributes) ||
                attributes.map_state != IsViewable || attributes.override_redirect) {
                continue;
            }
        }
        std::string title = TitleOf(w);
        if (!title.empty()) {
            titles.push_back(std::move(title));
        }
    }
    XSync(display_, False);
    XSetErrorHandler(previous);
    return titles;
}

} // namespace tavlets::platform::x11

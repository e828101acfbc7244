#include "UserKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>
#include <thread>

namespace tavlets::testing {

UserKeyboard::UserKeyboard() : display_(XOpenDisplay(nullptr)) {}

UserKeyboard::~UserKeyboard() {
    Close();
}

void UserKeyboard::Close() {
    if (display_) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

void UserKeyboard::Key(const std::string& keysym, bool press) {
    if (!display_) {
        return;
    }
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code != 0) {
        XTestFakeKeyEvent(display_, code, press ? True : False, CurrentTime);
    }
}

std::uint8_t UserKeyboard::Keycode(const std::string& keysym) const {
    return display_ ? std::uint8_t(XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()))) : 0;
}

void UserKeyboard::Tap(const std::string& keysym, bool shift, bool ctrl, bool alt) {
    if (!display_) {
        return;
    }
    if (shift) {
        Key("Shift_L", true);
    }
    if (ctrl) {
        Key("Control_L", true);
    }
    if (alt) {
        Key("Alt_L", true);
    }
    Key(keysym, true);
    Key(keysym, false);
    if (alt) {
        Key("Alt_L", false);
    }
    if (ctrl) {
        Key("Control_L", false);
    }
    if (shift) {
        Key("Shift_L", false);
    }
    XSync(display_, False);
}

void UserKeyboard::Hold(const std::string& keysym, int ms) {
    if (!display_) {
        return;
    }
    Key(keysym, true);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    Key(keysym, false);
    XSync(display_, False);
}

void UserKeyboard::Press(const std::string& keysym) {
    if (display_) {
        Key(keysym, true);
        XSync(display_, False);
    }
}

void UserKeyboard::Release(const std::string& keysym) {
    if (display_) {
        Key(keysym, false);
        XSync(display_, False);
    }
}

void UserKeyboard::Click() {
    if (!display_) {
        return;
    }
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void UserKeyboard::Focus(unsigned long window) {
    if (!display_) {
        return;
    }
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

MessageWindow::MessageWindow() : display_(XOpenDisplay(nullptr)) {
    if (!display_) {
        return;
    }
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
    atom_ = XInternAtom(display_, platform::x11::HookMessageAtomName, False);
    XSync(display_, False);
}

MessageWindow::~MessageWindow() {
    if (display_) {
        XCloseDisplay(display_);
    }
}

std::optional<platform::x11::HookMessage> MessageWindow::Next(int timeoutMs) {
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent ev;
            XNextEvent(display_, &ev);
            if (ev.type == ClientMessage) {
                if (auto m = platform::x11::DecodeHookMessage(
                        std::uint32_t(ev.xclient.message_type), std::uint32_t(atom_),
                        ev.xclient.format, ev.xclient.data.l)) {
                    return m;
                }
            }
        }
        pollfd pfd{ConnectionNumber(display_), POLLIN, 0};
        if (poll(&pfd, 1, timeoutMs) <= 0) {
            return std::nullopt;
        }
    }
}

std::vector<platform::x11::HookMessage> MessageWindow::Drain(int quietMs) {
    std::vector<platform::x11::HookMessage> all;
    while (auto m = Next(quietMs)) {
        all.push_back(*m);
    }
    return all;
}

} // namespace tavlets::testing

#include "X11HotKeys.h"

#include "XkbKeymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/keysym.h>
#include <mutex>

namespace tavlets::platform::x11 {

namespace {

// X reports errors through one handler per process: while a registration
// runs, this one notes a refused grab on that connection.
std::mutex TrapLock;
Display* TrapDisplay = nullptr;
bool TrapRefused = false;
XErrorHandler PreviousHandler = nullptr;

int TrapErrors(Display* display, XErrorEvent* error) {
    if (display == TrapDisplay && error->request_code == X_GrabKey) {
        TrapRefused = true;
        return 0;
    }
    return PreviousHandler ? PreviousHandler(display, error) : 0;
}

} // namespace

std::unique_ptr<X11HotKeys> X11HotKeys::Open(const char* displayName, std::string* error) {
    Display* display = XOpenDisplay(displayName);
    if (!display) {
        if (error) {
            *error = "cannot open the X display";
        }
        return nullptr;
    }
    auto keymap = XkbKeymap::FromServer(XGetXCBConnection(display), error);
    if (!keymap) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<X11HotKeys>(new X11HotKeys(display, std::move(keymap)));
}

X11HotKeys::X11HotKeys(Display* display, std::unique_ptr<XkbKeymap> keymap)
    : display_(display), keymap_(std::move(keymap)) {
    numLockMask_ = XkbKeysymToModifiers(display_, XK_Num_Lock);
    XSelectInput(display_, DefaultRootWindow(display_), KeyPressMask);
    // A held key repeats as presses alone, without a release between: a
    // press of a key already down is a repeat.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
}

X11HotKeys::~X11HotKeys() {
    while (!grabs_.empty()) {
        Unregister(grabs_.begin()->first);
    }
    XCloseDisplay(display_);
}

std::vector<unsigned> X11HotKeys::LockVariants() const {
    std::vector<unsigned> variants = {0, LockMask};
    if (numLockMask_ != 0) {
        variants.push_back(numLockMask_);
        variants.push_back(numLockMask_ | LockMask);
    }
    return variants;
}

bool X11HotKeys::Register(int id, VirtualKey key, HotKeyModifiers m) {
    Unregister(id);
    const unsigned keycode = keymap_->KeycodeOf(key, 0);
    if (keycode == 0) {
        return false;
    }
    const unsigned modifiers = (m.Shift ? ShiftMask : 0) | (m.Ctrl ? ControlMask : 0) |
                               (m.Alt ? Mod1Mask : 0) | (m.Win ? Mod4Mask : 0);
    const Window root = DefaultRootWindow(display_);
    bool refused = false;
    {
        std::lock_guard guard(TrapLock);
        XSync(display_, False);
        TrapDisplay = display_;
        TrapRefused = false;
        PreviousHandler = XSetErrorHandler(TrapErrors);
        for (unsigned variant : LockVariants()) {
            XGrabKey(display_, int(keycode), modifiers | variant, root, False, GrabModeAsync,
                     GrabModeAsync);
        }
        XSync(display_, False);
        refused = TrapRefused;
        XSetErrorHandler(PreviousHandler);
        TrapDisplay = nullptr;
    }
    if (refused) {
        // Some variants may have been granted: none of them stays.
        for (unsigned variant : LockVariants()) {
            XUngrabKey(display_, int(keycode), modifiers | variant, root);
        }
        XSync(display_, False);
        return false;
    }
    grabs_[id] = Grab{keycode, modifiers};
    return true;
}

void X11HotKeys::Unregister(int id) {
    const auto it = grabs_.find(id);
    if (it == grabs_.end()) {
        return;
    }
    for (unsigned variant : LockVariants()) {
        XUngrabKey(display_, int(it->second.Keycode), it->second.Modifiers | variant,
                   DefaultRootWindow(display_));
    }
    XSync(display_, False);
    // Its release may never come here now.
    down_.erase(it->second.Keycode);
    grabs_.erase(it);
}

int X11HotKeys::FileDescriptor() const {
    return ConnectionNumber(display_);
}

std::vector<int> X11HotKeys::Pressed() {
    std::vector<int> ids;
    while (XPending(display_) > 0) {
        XEvent ev;
        XNextEvent(display_, &ev);
        if (ev.type == KeyRelease) {
            // Without detectable repeats the server sends a release before
            // each repeated press, with the same time: then the key is
            // still down.
            if (XEventsQueued(display_, QueuedAfterReading) > 0) {
                XEvent next;
                XPeekEvent(display_, &next);
                if (next.type == KeyPress && next.xkey.keycode == ev.xkey.keycode &&
                    next.xkey.time == ev.xkey.time) {
                    continue;
                }
            }
            down_.erase(ev.xkey.keycode);
            continue;
        }
        if (ev.type != KeyPress) {
            continue;
        }
        // The grab sends the key's release here too; a press of a key that
        // is down is the keyboard repeating it, not another press.
        if (!down_.insert(ev.xkey.keycode).second) {
            continue;
        }
        const unsigned state = ev.xkey.state & ~(LockMask | numLockMask_) &
                               (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
        for (const auto& [id, grab] : grabs_) {
            if (grab.Keycode == ev.xkey.keycode && grab.Modifiers == state) {
                ids.push_back(id);
            }
        }
    }
    return ids;
}

} // namespace tavlets::platform::x11

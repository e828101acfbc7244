#pragma once
// Global hot keys on X11: a key grab on the root window for the key with its
// modifiers, under every Num Lock / Caps Lock state. A combination another
// program holds is refused by the server (BadAccess): the registration then
// fails and nothing stays grabbed. The hot keys arrive on this object's own
// connection; the program watches FileDescriptor and calls Pressed.

#include "platform/VirtualKey.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct _XDisplay;

namespace tavlets::platform::x11 {

class XkbKeymap;

struct HotKeyModifiers {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool Win = false;
};

class X11HotKeys {
public:
    static std::unique_ptr<X11HotKeys> Open(const char* displayName = nullptr,
                                            std::string* error = nullptr);
    ~X11HotKeys();

    // False when the key has no keycode or another program holds the combination.
    bool Register(int id, VirtualKey key, HotKeyModifiers modifiers);
    void Unregister(int id);

    int FileDescriptor() const;
    // The ids of the hot keys pressed since the last call. A key held until
    // the keyboard repeats it counts once.
    std::vector<int> Pressed();

private:
    struct Grab {
        unsigned Keycode = 0;
        unsigned Modifiers = 0;
    };
    X11HotKeys(_XDisplay* display, std::unique_ptr<XkbKeymap> keymap);
    std::vector<unsigned> LockVariants() const;

    _XDisplay* display_;
    std::unique_ptr<XkbKeymap> keymap_;
    unsigned numLockMask_ = 0;
    std::map<int, Grab> grabs_;
    std::set<unsigned> down_; // keycodes of hot keys held down now
};

} // namespace tavlets::platform::x11

#pragma once
// The user at the keyboard and mouse, for hook tests: keys and clicks through
// XTest on a connection of its own, never through the program's key sender.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/HookClientMessage.h"

struct _XDisplay;

namespace tavlets::testing {

class UserKeyboard {
public:
    UserKeyboard();
    ~UserKeyboard();
    bool Open() const { return display_ != nullptr; }
    // Closes the connection (before the server is killed: Xlib ends a
    // process whose connection breaks). Nothing is typed after it.
    void Close();

    // Presses and releases the key of the keysym name ("a", "Escape",
    // "dead_acute"), with the modifiers held around it.
    void Tap(const std::string& keysym, bool shift = false, bool ctrl = false, bool alt = false);
    // Presses the key of the keysym name, keeps it down for ms milliseconds,
    // as a person holds a key, and lets it go.
    void Hold(const std::string& keysym, int ms);
    // One half of a key stroke, for keys held across others (a modifier).
    void Press(const std::string& keysym);
    void Release(const std::string& keysym);
    void Click();
    // Gives the input focus to a window (as clicking into it would).
    void Focus(unsigned long window);
    // The keycode of the keysym name in the current layout; 0 when none.
    std::uint8_t Keycode(const std::string& keysym) const;

private:
    void Key(const std::string& keysym, bool press);
    ::_XDisplay* display_ = nullptr;
};

// A window that stands for the program's main window: it receives the hook's
// client messages.
class MessageWindow {
public:
    MessageWindow();
    ~MessageWindow();
    unsigned long Id() const { return window_; }
    // The next hook message, or nothing within the time.
    std::optional<platform::x11::HookMessage> Next(int timeoutMs = 2000);
    // Every hook message until none comes for quietMs.
    std::vector<platform::x11::HookMessage> Drain(int quietMs = 300);

private:
    ::_XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long atom_ = 0;
};

} // namespace tavlets::testing

#pragma once
// A real application that the main program types into, on a desktop with a
// window manager: the Qt typing target, a terminal (xterm running cat) or a
// GTK 3 editor (mousepad). What the window holds is read back as UTF-8.

#include "TavletDesktop.h"

#include <functional>
#include <memory>
#include <string>

namespace tavlets::testing {

class AppWindow {
public:
    enum class Kind { Qt, Xterm, Mousepad };
    static const char* Name(Kind kind);
    // Whether xterm and mousepad are installed.
    static bool RealAppsInstalled();

    // Starts the application on a file named after tag in the desktop's home
    // and waits until it has the keyboard focus.
    AppWindow(TavletDesktop& desk, Kind kind, const std::string& tag);
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    bool Ready() const { return ready_; }
    Kind Type() const { return kind_; }

    // What the window holds now. The terminal: the bytes cat received, with
    // the erase characters applied. mousepad: saved first with Ctrl+S, so
    // call it only when nothing else is being typed, on a layout with an s.
    std::string Text();
    // Until the text is want; false when the time ran out.
    bool WaitFor(const std::string& want, int timeoutMs = 8000);
    // Until ok(text) holds; the text last read is in last.
    bool WaitUntil(const std::function<bool(const std::string&)>& ok, int timeoutMs,
                   std::string* last = nullptr);

private:
    TavletDesktop& desk_;
    Kind kind_;
    std::string path_;
    std::string title_;
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
};

// What a terminal's input shows once its erase characters have done their work.
std::string Erased(const std::string& bytes);

// The standard output of a command run by the shell.
std::string Capture(const std::string& command);

} // namespace tavlets::testing

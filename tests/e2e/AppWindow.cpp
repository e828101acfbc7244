/*
 * Starts one application on a file in the desktop's home, waits until its window holds the
 * keyboard focus, and reads back what has been typed into it. The constructor launches the
 * process. It sets ready_ only once three things hold: the program's own sign of life, the focus
 * on a window whose title contains the file name, and a quiet focus period. Text reads the file
 * directly for the Qt target and the terminal, and asks mousepad to save first. WaitFor and
 * WaitUntil poll Text until a condition holds or the time runs out.
 */
#include "AppWindow.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace tavlets::testing {

namespace {

// Opens its own display connection on every call, so it can be polled from any loop; when no
// display opens it returns 0, which the settling wait treats as just another focus value.
unsigned long FocusWindowNow() {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        return 0;
    }
    Window w = 0;
    int revert = 0;
    XGetInputFocus(d, &w, &revert);
    XCloseDisplay(d);
    return w;
}

// Until the input focus has stayed on one window for quietMs: a toolkit may
// move it once more after the window manager gave it, as a person who starts
// typing a moment after a window appears never notices.
bool WaitFocusSettled(int quietMs, int timeoutMs) {
    unsigned long last = FocusWindowNow();
    auto since = std::chrono::steady_clock::now();
    return TavletDesktop::WaitUntil(
        [&] {
            const unsigned long now = FocusWindowNow();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            }
            // The quiet period restarts on each change: with quietMs 300, a focus that moves 100
            // ms after the start counts as settled at 400 ms at the earliest, unless timeoutMs
            // runs out first.
            return std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(quietMs);
        },
        timeoutMs);
}

} // namespace

// The name goes into the file name and the window title, so each kind gets its own; "?" covers a
// value outside the enumeration.
const char* AppWindow::Name(Kind kind) {
    switch (kind) {
    case Kind::Qt:
        return "Qt";
    case Kind::Xterm:
        return "xterm";
    case Kind::Mousepad:
        return "mousepad";
    }
    return "?";
}

bool AppWindow::RealAppsInstalled() {
    // Status 0 only when the shell finds both commands; what command -v prints is thrown away.
    return RunProgram({"sh", "-c", "{ command -v xterm && command -v mousepad; } >/dev/null"}) == 0;
}

AppWindow::AppWindow(TavletDesktop& desk, Kind kind, const std::string& tag)
    : desk_(desk), kind_(kind) {
    // Example: tag "umlaut" with Kind::Xterm gives umlaut-xterm.txt, both the file under Home and
    // the title the focus wait below looks for.
    const std::string name = tag + "-" + Name(kind) + ".txt";
    path_ = (desk.Home() / name).string();
    title_ = name;
    const std::string log = path_ + ".log";
    switch (kind) {
    case Kind::Qt:
        process_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{QT_TYPING_TARGET, path_, title_}, log);
        // The Qt target writes PATH.ready only once its box has the keyboard focus.
        ready_ = WaitForFile(path_ + ".ready", 15000);
        break;
    case Kind::Xterm:
        // cat reads the terminal byte by byte (no line editing), so what
        // arrived shows at once; the terminal speaks UTF-8 whatever the
        // test's own locale.
        process_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"env", "LC_ALL=C.UTF-8", "xterm", "-u8", "-T", title_, "-e",
                                     "sh", "-c",
                                     "stty -icanon min 1 time 0; exec cat > '" + path_ + "'"},
            log);
        // The shell's redirection creates the file before cat runs, so its existence shows the
        // terminal has started its command.
        ready_ = WaitForFile(path_, 15000);
        break;
    case Kind::Mousepad:
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"mousepad", path_}, log);
        // mousepad leaves no marker of its own; readiness rests on the focus waits alone.
        ready_ = true;
        break;
    }
    // Short-circuits: a failed start skips both focus waits. The title is looked for as a part of
    // the focused window's title, not as the whole of it.
    ready_ =
        ready_ &&
        TavletDesktop::WaitUntil(
            [&] { return desk_.FocusedWindowTitle().find(title_) != std::string::npos; }, 15000) &&
        WaitFocusSettled(300, 5000);
}

AppWindow::~AppWindow() {
    // Ends the child explicitly while every other member is still intact.
    process_.reset();
}

std::string AppWindow::Text() {
    switch (kind_) {
    case Kind::Qt:
        return ReadFile(path_);
    case Kind::Xterm:
        return Erased(ReadFile(path_));
    case Kind::Mousepad: {
        // A file not written yet gives the default time point, so any save afterwards counts as a
        // change.
        const auto before = std::filesystem::exists(path_) ? std::filesystem::last_write_time(path_)
                                                           : std::filesystem::file_time_type{};
        desk_.Keyboard().Tap("s", false, true);
        // Waits at most 1 s for the modification time to move; on a timeout the older file is read
        // anyway, and an error from last_write_time counts as not saved yet.
        TavletDesktop::WaitUntil(
            [&] {
                std::error_code ec;
                return std::filesystem::last_write_time(path_, ec) != before && !ec;
            },
            1000);
        return ReadFile(path_);
    }
    }
    return {};
}

bool AppWindow::WaitFor(const std::string& want, int timeoutMs) {
    return WaitUntil([&](const std::string& text) { return text == want; }, timeoutMs);
}

bool AppWindow::WaitUntil(const std::function<bool(const std::string&)>& ok, int timeoutMs,
                          std::string* last) {
    std::string text;
    // mousepad is saved at most every 300 ms: each save is a key the editor
    // has to handle.
    const int pollMs = kind_ == Kind::Mousepad ? 300 : 20;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool done = false;
    // A do/while, so Text is read at least once even with timeoutMs 0, and last always receives
    // the final read.
    do {
        text = Text();
        done = ok(text);
        if (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
        }
    } while (!done && std::chrono::steady_clock::now() < end);
    if (last) {
        *last = text;
    }
    return done;
}

std::string Erased(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        // Both DEL and backspace erase one character.
        if (c == '\x7f' || c == '\b') {
            // A whole UTF-8 character goes.
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) {
                out.pop_back();
            }
            if (!out.empty()) {
                out.pop_back();
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string Capture(const std::string& command) {
    std::string out;
    // When popen fails the result is empty; the command's exit status from pclose is not reported.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        // Reads until fread returns 0, at the end of the output or on an error.
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) {
            out.append(buf, n);
        }
        pclose(p);
    }
    return out;
}

} // namespace tavlets::testing

#include "X11DisplayLoss.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace tavlets::platform::x11 {

namespace {

// Set once at start, read by handlers that may run on any thread.
char ProgramName[64] = "";
char DefaultDisplay[256] = "";
std::atomic<xcb_connection_t*> ToolkitConnection{nullptr};
bool ExitWatched = false;
std::atomic<bool> Ending{false};

void Write(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) {
            return;
        }
        text += n;
        left -= std::size_t(n);
    }
}

int OnIoError(Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    X11DisplayLoss::End(name && *name ? name : DefaultDisplay);
}

void AtExit() {
    xcb_connection_t* connection = ToolkitConnection.load();
    if (connection && xcb_connection_has_error(connection)) {
        X11DisplayLoss::End(DefaultDisplay);
    }
}

} // namespace

void X11DisplayLoss::EndProcessOnLoss(const char* programName,
                                      xcb_connection_t* toolkitConnection) {
    std::strncpy(ProgramName, programName, sizeof ProgramName - 1);
    if (const char* display = std::getenv("DISPLAY")) {
        std::strncpy(DefaultDisplay, display, sizeof DefaultDisplay - 1);
    }
    XSetIOErrorHandler(OnIoError);
    ToolkitConnection.store(toolkitConnection);
    if (toolkitConnection && !ExitWatched) {
        ExitWatched = true;
        std::atexit(AtExit);
    }
}

void X11DisplayLoss::ForgetToolkitConnection() {
    ToolkitConnection.store(nullptr);
}

void X11DisplayLoss::End(const char* displayName) {
    // Several connections notice the loss at about the same time, on
    // several threads: one says it and ends the process, the others wait
    // for that end.
    if (Ending.exchange(true)) {
        for (;;) {
            ::pause();
        }
    }
    Write(ProgramName);
    Write(": the connection to the X display ");
    Write(displayName ? displayName : "");
    Write(" was lost; the program ends\n");
    ::_exit(1);
}

} // namespace tavlets::platform::x11

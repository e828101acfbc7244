#pragma once
// When the X server goes away under the program (it crashed or was killed),
// every X connection fails at its next request, on whatever thread and in
// whatever call. Xlib then calls its I/O error handler, which must not
// return. The handler set here says once, on standard error, why the program
// ends and ends the process with exit code 1 at once: destructors and exit
// handlers would talk to the dead server again and race the threads that
// still run. Nothing can be given back to a server that is gone.

#include <xcb/xcb.h>

namespace tavlets::platform::x11 {

class X11DisplayLoss {
public:
    // From now on the loss of any Xlib connection of the process ends it
    // so; programName begins the message. toolkitConnection (may be null) is
    // a connection that does not go through Xlib's handler and whose owner
    // calls exit() when it breaks (Qt does): at that exit, the same message
    // and end.
    static void EndProcessOnLoss(const char* programName, xcb_connection_t* toolkitConnection);
    // The toolkit's connection is about to be closed: from now on it is not
    // looked at.
    static void ForgetToolkitConnection();

    // The message ("tavlet: the connection to the X display :0 was lost; the
    // program ends"), written at once, and the end with exit code 1.
    [[noreturn]] static void End(const char* displayName);
};

} // namespace tavlets::platform::x11

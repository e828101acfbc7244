/*
 * Each call opens its own connection to the display of $DISPLAY, interns the hook message atom
 * there, sends the encoded client message to the window with a checked send and closes the
 * connection again. Fail fills the optional error text and gives false, so every failure path ends
 * in one return.
 */
#include "HookMessageSender.h"

#include "HookClientEvent.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tavlets::platform::x11 {

namespace {

bool Fail(std::string* error, const std::string& text) {
    if (error) {
        *error = text;
    }
    return false;
}

} // namespace

bool SendHookMessage(std::uint32_t window, const HookMessage& message, std::string* error) {
    // Window 0 is refused before any connection is opened.
    if (window == 0) {
        return Fail(error, "no window");
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return Fail(error, "the display cannot be opened");
    }
    // With only_if_exists 0 the server makes the atom if it has none yet, so sending works before
    // any receiver has asked for it.
    const auto cookie = xcb_intern_atom(
        connection, 0, std::uint16_t(std::strlen(HookMessageAtomName)), HookMessageAtomName);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!atom) {
        xcb_disconnect(connection);
        return Fail(error, "the message type cannot be registered");
    }
    const xcb_client_message_event_t event = HookClientEvent(window, atom->atom, message);
    // The reply is allocated by xcb and is freed as soon as its atom is copied into the event.
    std::free(atom);
    // Checked: a window id that names no window answers BadWindow.
    xcb_generic_error_t* failure = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char*>(&event)));
    // xcb_request_check waits for the server's answer, so a bad window shows up here; the error
    // code is copied out before the error and the connection are released.
    const int code = failure ? failure->error_code : 0;
    std::free(failure);
    xcb_disconnect(connection);
    if (code != 0) {
        return Fail(error, "window " + std::to_string(window) + " cannot be reached (X error " +
                               std::to_string(code) + ")");
    }
    return true;
}

} // namespace tavlets::platform::x11

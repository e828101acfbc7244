#include "XvfbServer.h"

#include "platform/HookMessages.h"
#include "platform/x11/HookMessageSender.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

using namespace tavlets;
using namespace tavlets::testing;
using namespace tavlets::platform::x11;

namespace {

// A window on its own connection that collects the hook messages sent to it.
class Receiver {
public:
    Receiver() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const auto cookie =
            xcb_intern_atom(connection_, 0, std::strlen(HookMessageAtomName), HookMessageAtomName);
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr)) {
            atom_ = reply->atom;
            std::free(reply);
        }
        xcb_flush(connection_);
    }
    ~Receiver() { xcb_disconnect(connection_); }

    std::uint32_t Window() const { return window_; }

    std::optional<HookMessage> Next(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                std::optional<HookMessage> found;
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
                    long data[5];
                    for (int i = 0; i < 5; ++i) {
                        data[i] = long(client->data.data32[i]);
                    }
                    if (client->window == window_) {
                        found = DecodeHookMessage(client->type, atom_, client->format, data);
                    }
                }
                std::free(event);
                if (found) {
                    return found;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

private:
    xcb_connection_t* connection_;
    std::uint32_t window_ = 0;
    std::uint32_t atom_ = 0;
};

TEST(HookMessageSender, ReachesTheWindowAndReportsOneThatIsGone) {
    XvfbServer server;
    ASSERT_TRUE(server.Running());
    Receiver receiver;
    ASSERT_NE(receiver.Window(), 0u);

    std::string error;
    EXPECT_TRUE(SendHookMessage(receiver.Window(), {platform::UM_RELOAD, 1, 0}, &error)) << error;
    EXPECT_EQ(receiver.Next(3000), (HookMessage{platform::UM_RELOAD, 1, 0}));

    // An id no window has.
    EXPECT_FALSE(SendHookMessage(receiver.Window() + 4096, {platform::UM_RELOAD, 1, 0}, &error));
    EXPECT_NE(error.find("cannot be reached"), std::string::npos) << error;
    EXPECT_FALSE(SendHookMessage(0, {platform::UM_RELOAD, 1, 0}, &error));
}

TEST(HookMessageSender, WithoutADisplayItFails) {
    const char* saved = std::getenv("DISPLAY");
    const std::string display = saved ? saved : "";
    ::setenv("DISPLAY", ":9999", 1);
    std::string error;
    EXPECT_FALSE(SendHookMessage(1234, {platform::UM_RELOAD, 1, 0}, &error));
    EXPECT_EQ(error, "the display cannot be opened");
    if (saved) {
        ::setenv("DISPLAY", display.c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

} // namespace

#include "TNativeHookFilter.h"

#include "platform/x11/HookClientMessage.h"

#include <QByteArray>

#include <xcb/xcb.h>

namespace tavlets::shell {

bool TNativeHookFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                          qintptr* /*result*/) {
    if (eventType != QByteArrayLiteral("xcb_generic_event_t")) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    long data[5];
    for (int i = 0; i < 5; ++i) {
        data[i] = long(client->data.data32[i]);
    }
    const auto decoded =
        platform::x11::DecodeHookMessage(client->type, hookAtom_, client->format, data);
    if (!decoded) {
        return false;
    }
    handler_(decoded->Message, decoded->WParam, decoded->LParam);
    return true;
}

} // namespace tavlets::shell

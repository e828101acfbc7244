#include "TSelectionFetches.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace tavlets::shell {

namespace {

std::uint32_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const std::uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

} // namespace

std::unique_ptr<TSelectionFetches> TSelectionFetches::Install() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return nullptr;
    }
    std::unique_ptr<TSelectionFetches> fetches(new TSelectionFetches(x11->connection()));
    QCoreApplication::instance()->installNativeEventFilter(fetches.get());
    return fetches;
}

TSelectionFetches::TSelectionFetches(xcb_connection_t* connection)
    : connection_(connection), clipboard_(Atom(connection, "CLIPBOARD")) {
    // The text formats this program offers. A request for another one (GTK
    // asks for its own text buffer format first) is refused and fetches
    // nothing; the list of formats, asked first, is no fetch either.
    for (const char* name :
         {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT", "text/plain",
          "text/plain;charset=utf-8", "text/rtf", "application/rtf", "text/html"}) {
        textTargets_.push_back(Atom(connection, name));
    }
}

TSelectionFetches::~TSelectionFetches() {
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool TSelectionFetches::nativeEventFilter(const QByteArray& eventType, void* message,
                                          qintptr* /*result*/) {
    if (eventType != QByteArrayLiteral("xcb_generic_event_t")) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) {
        return false;
    }
    const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
    const bool ours = request->selection == clipboard_ || request->selection == primary_;
    const bool contents =
        std::find(textTargets_.begin(), textTargets_.end(), request->target) != textTargets_.end();
    if (ours && contents) {
        ++seen_;
    }
    return false; // Qt answers it
}

std::uint32_t TSelectionFetches::Count() {
    if (seen_ != synced_) {
        // Qt has written its answers; one round trip makes sure the server
        // has them before anything this program sends the target next.
        xcb_flush(connection_);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        synced_ = seen_;
    }
    return synced_;
}

} // namespace tavlets::shell

#pragma once
// Counts the requests of other programs for the contents of this program's
// CLIPBOARD and PRIMARY selections in a text format, as they come through
// Qt's X event stream (requests for the list of formats and the like do not
// count). Qt answers a
// request as it handles the event; a count taken outside Qt's event handling
// includes only answered requests, and the answers have reached the server.

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace tavlets::shell {

class TSelectionFetches : public QAbstractNativeEventFilter {
public:
    // Nothing when Qt does not run on X11.
    static std::unique_ptr<TSelectionFetches> Install();
    ~TSelectionFetches() override;
    TSelectionFetches(const TSelectionFetches&) = delete;
    TSelectionFetches& operator=(const TSelectionFetches&) = delete;

    std::uint32_t Count();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    explicit TSelectionFetches(xcb_connection_t* connection);

    xcb_connection_t* connection_;
    std::uint32_t clipboard_ = 0;
    std::uint32_t primary_ = 1; // XA_PRIMARY
    std::vector<std::uint32_t> textTargets_;
    std::uint32_t seen_ = 0;
    std::uint32_t synced_ = 0;
};

} // namespace tavlets::shell

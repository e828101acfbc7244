#pragma once
// Takes the keyboard hook library's client messages out of the X event stream
// and hands them to a handler, on the user-interface thread.

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

namespace tavlets::shell {

class TNativeHookFilter : public QAbstractNativeEventFilter {
public:
    using Handler =
        std::function<void(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)>;

    // hookAtom: the atom of the hook messages' type on this display.
    TNativeHookFilter(std::uint32_t hookAtom, Handler handler)
        : hookAtom_(hookAtom), handler_(std::move(handler)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t hookAtom_;
    Handler handler_;
};

} // namespace tavlets::shell

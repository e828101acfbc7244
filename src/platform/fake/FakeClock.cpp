#include "FakeClock.h"

namespace tavlets::fake {

void FakeClock::Delay(std::uint32_t microseconds, bool highSpeed) {
    log_.Add(EventKind::Delay, microseconds);
    lastHighSpeed_ = highSpeed;
    nowMicroseconds_ += microseconds;
    if (onPump_) {
        onPump_();
    }
}

void FakeClock::ProcessMessages() {
    log_.Add(EventKind::Pump);
    if (onPump_) {
        onPump_();
    }
}

void FakeClock::Sleep(std::uint32_t milliseconds) {
    log_.Add(EventKind::Sleep, milliseconds);
    nowMicroseconds_ += std::uint64_t(milliseconds) * 1000;
}

} // namespace tavlets::fake

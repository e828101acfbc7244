#include "QtClock.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace tavlets::shell {

namespace {

using SteadyClock = std::chrono::steady_clock;

std::uint64_t MicrosecondsNow() {
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch())
            .count());
}

} // namespace

void QtClock::Delay(std::uint32_t microseconds, bool highSpeed) {
    if (highSpeed) {
        const std::uint64_t start = MicrosecondsNow();
        do {
            ProcessMessages();
        } while (MicrosecondsNow() - start < microseconds);
    } else {
        const std::uint32_t start = TickCount();
        do {
            ProcessMessages();
        } while (std::uint64_t(TickCount() - start) * 1000 < microseconds);
    }
}

void QtClock::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtClock::Sleep(std::uint32_t milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

std::uint32_t QtClock::TickCount() {
    return std::uint32_t(MicrosecondsNow() / 1000);
}

} // namespace tavlets::shell

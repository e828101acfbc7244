#pragma once
// Waiting without freezing the program: every wait keeps processing the
// program's pending window messages, which is also how messages from the
// keyboard hook reach a playback in progress.

#include <cstdint>

namespace tavlets::platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Waits the given number of microseconds, processing pending messages at
    // least once. With highSpeed the high-resolution counter times the wait
    // (when there is one), otherwise the millisecond tick count.
    virtual void Delay(std::uint32_t microseconds, bool highSpeed) = 0;

    // Processes the pending window messages once.
    virtual void ProcessMessages() = 0;

    // Sleeps without processing messages; 0 gives up the rest of the time slice.
    virtual void Sleep(std::uint32_t milliseconds) = 0;

    // Milliseconds since an arbitrary start; wraps around.
    virtual std::uint32_t TickCount() = 0;
};

} // namespace tavlets::platform

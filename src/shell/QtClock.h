#pragma once
// Waits that keep the program alive: every wait runs Qt's pending events, which
// is how hook messages reach a running playback and how the clipboard answers
// the programs that paste from it.

#include "platform/Clock.h"

namespace tavlets::shell {

class QtClock : public platform::Clock {
public:
    void Delay(std::uint32_t microseconds, bool highSpeed) override;
    void ProcessMessages() override;
    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t TickCount() override;
};

} // namespace tavlets::shell

#pragma once
// What the scripted platform doubles were asked to do, in order, so that a
// test can compare a whole sequence of key events, waits and clipboard calls.

#include "platform/VirtualKey.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlets::fake {

enum class EventKind {
    KeyDown,   // value = virtual-key code
    KeyUp,     // value = virtual-key code
    Delay,     // value = microseconds
    Pump,      // pending messages processed once
    Sleep,     // value = milliseconds
    Clipboard, // text = what was put there (rich: "rtf:" + the document)
    Flush,     // the key events held back in a batch were sent
};

struct Event {
    EventKind kind;
    std::uint32_t value = 0;
    std::string text;

    friend bool operator==(const Event&, const Event&) = default;
};

class EventLog {
public:
    void Add(EventKind kind, std::uint32_t value = 0, std::string text = {}) {
        events_.push_back({kind, value, std::move(text)});
    }
    const std::vector<Event>& Events() const { return events_; }
    void Clear() { events_.clear(); }

    // The events as short texts: "down 8", "up 8", "delay 300", "pump",
    // "sleep 0", "clipboard abc", "flush". Pumps and flushes are left out
    // unless asked for.
    std::vector<std::string> Lines(bool withPumps = false, bool withFlushes = false) const;
    // Only the key events.
    std::vector<std::string> Keys() const;
    // Number of key-down events of one key.
    int CountDown(platform::VirtualKey key) const;

    static std::string Line(const Event& event);

private:
    std::vector<Event> events_;
};

} // namespace tavlets::fake

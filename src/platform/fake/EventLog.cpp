#include "EventLog.h"

namespace tavlets::fake {

std::string EventLog::Line(const Event& event) {
    switch (event.kind) {
    case EventKind::KeyDown:
        return "down " + std::to_string(event.value);
    case EventKind::KeyUp:
        return "up " + std::to_string(event.value);
    case EventKind::Delay:
        return "delay " + std::to_string(event.value);
    case EventKind::Pump:
        return "pump";
    case EventKind::Sleep:
        return "sleep " + std::to_string(event.value);
    case EventKind::Clipboard:
        return "clipboard " + event.text;
    case EventKind::Flush:
        return "flush";
    }
    return "?";
}

std::vector<std::string> EventLog::Lines(bool withPumps, bool withFlushes) const {
    std::vector<std::string> lines;
    for (const Event& event : events_) {
        if ((event.kind != EventKind::Pump || withPumps) &&
            (event.kind != EventKind::Flush || withFlushes)) {
            lines.push_back(Line(event));
        }
    }
    return lines;
}

std::vector<std::string> EventLog::Keys() const {
    std::vector<std::string> lines;
    for (const Event& event : events_) {
        if (event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp) {
            lines.push_back(Line(event));
        }
    }
    return lines;
}

int EventLog::CountDown(platform::VirtualKey key) const {
    int n = 0;
    for (const Event& event : events_) {
        n += event.kind == EventKind::KeyDown && event.value == key;
    }
    return n;
}

} // namespace tavlets::fake

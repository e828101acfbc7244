#pragma once
// A Clipboard for tests: records what was put there and can play another
// program holding the clipboard for the next n attempts.

#include "EventLog.h"
#include "platform/Clipboard.h"

#include <string>

namespace tavlets::fake {

class FakeClipboard : public platform::Clipboard {
public:
    explicit FakeClipboard(EventLog& log) : log_(log) {}

    bool SetText(std::string_view text) override;
    bool SetRichText(std::string_view rtf, std::string_view plain) override;

    // The next n attempts fail (-1: all of them).
    void LockFor(int attempts) { lockedFor_ = attempts; }
    int Attempts() const { return attempts_; }

    const std::string& Text() const { return text_; }
    const std::string& Rtf() const { return rtf_; }

private:
    bool Locked();

    EventLog& log_;
    int lockedFor_ = 0;
    int attempts_ = 0;
    std::string text_;
    std::string rtf_;
};

} // namespace tavlets::fake

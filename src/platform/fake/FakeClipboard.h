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
    bool SetPrimary(std::string_view text) override;
    std::optional<std::uint32_t> Fetches() override;

    // Whether Fetches tells (off: the system cannot tell).
    void TellFetches(bool on) { tellsFetches_ = on; }
    // Another program fetches the contents now (logged as "clipboard (fetched)").
    void Fetch();

    // The next n attempts fail (-1: all of them).
    void LockFor(int attempts) { lockedFor_ = attempts; }
    int Attempts() const { return attempts_; }

    const std::string& Text() const { return text_; }
    const std::string& Rtf() const { return rtf_; }
    const std::string& Primary() const { return primary_; }

private:
    bool Locked();

    EventLog& log_;
    int lockedFor_ = 0;
    int attempts_ = 0;
    std::string text_;
    std::string rtf_;
    std::string primary_;
    bool tellsFetches_ = false;
    std::uint32_t fetches_ = 0;
};

} // namespace tavlets::fake

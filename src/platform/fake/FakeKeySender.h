#pragma once
// A KeySender for tests: records every event in an EventLog, keeps the key
// states that the events and the script give, and types characters on a US
// English layout unless the test maps them otherwise.

#include "EventLog.h"
#include "platform/KeySender.h"

#include <array>
#include <map>

namespace tavlets::fake {

class FakeKeySender : public platform::KeySender {
public:
    explicit FakeKeySender(EventLog& log) : log_(log) {}

    void SendKey(platform::VirtualKey key, bool up) override;
    bool IsKeyDown(platform::VirtualKey key) override;
    bool IsKeyDownLogical(platform::VirtualKey key) override;
    bool CapsLockOn() override { return capsLock_; }
    std::optional<platform::KeyScan> ScanChar(char c) override;
    void PrepareText(std::string_view text) override { prepared_.emplace_back(text); }
    // Batches as a backend that holds events back: the log shows a "flush"
    // where the held events would go out (Flush, the end of the outer batch).
    void BeginBatch() override { ++batch_; }
    void EndBatch() override;
    void Flush() override;
    // Key events sent in a batch and not flushed yet.
    int HeldBack() const { return heldBack_; }

    // The runs of text announced with PrepareText, in order.
    const std::vector<std::string>& Prepared() const { return prepared_; }

    // The user holds the key down (physically) ...
    void HoldKey(platform::VirtualKey key) { held_[key] = -1; }
    // ... for the next polls of IsKeyDown of that key, then lets it go.
    void HoldKeyForPolls(platform::VirtualKey key, int polls) { held_[key] = polls; }
    void ReleaseKey(platform::VirtualKey key) { held_.erase(key); }
    void SetCapsLock(bool on) { capsLock_ = on; }

    // Overrides the layout for one character; nothing = the layout cannot type it.
    void MapChar(char c, std::optional<platform::KeyScan> scan) { layout_[c] = scan; }

    // How often IsKeyDown was asked, over all keys.
    int Polls() const { return polls_; }
    // Keys down now because of injected events.
    bool InjectedDown(platform::VirtualKey key) const { return injected_[key]; }

    // The US English layout.
    static std::optional<platform::KeyScan> UsLayout(char c);

private:
    bool UserHolds(platform::VirtualKey key, bool countPoll);

    EventLog& log_;
    std::array<bool, 256> injected_{};
    std::map<platform::VirtualKey, int> held_; // -1 = until released
    std::map<char, std::optional<platform::KeyScan>> layout_;
    bool capsLock_ = false;
    int polls_ = 0;
    int batch_ = 0;
    int heldBack_ = 0;
    std::vector<std::string> prepared_;
};

} // namespace tavlets::fake

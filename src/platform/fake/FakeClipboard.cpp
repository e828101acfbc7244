#include "FakeClipboard.h"

namespace tavlets::fake {

bool FakeClipboard::Locked() {
    ++attempts_;
    if (lockedFor_ == 0) {
        return false;
    }
    if (lockedFor_ > 0) {
        --lockedFor_;
    }
    return true;
}

bool FakeClipboard::SetText(std::string_view text) {
    if (Locked()) {
        return false;
    }
    text_ = std::string(text);
    rtf_.clear();
    log_.Add(EventKind::Clipboard, 0, text_);
    return true;
}

bool FakeClipboard::SetRichText(std::string_view rtf, std::string_view plain) {
    if (Locked()) {
        return false;
    }
    text_ = std::string(plain);
    rtf_ = std::string(rtf);
    log_.Add(EventKind::Clipboard, 0, "rtf:" + rtf_);
    return true;
}

bool FakeClipboard::SetPrimary(std::string_view text) {
    primary_ = std::string(text);
    log_.Add(EventKind::Clipboard, 0, "primary:" + primary_);
    return true;
}

std::optional<std::uint32_t> FakeClipboard::Fetches() {
    return tellsFetches_ ? std::optional<std::uint32_t>(fetches_) : std::nullopt;
}

void FakeClipboard::Fetch() {
    ++fetches_;
    log_.Add(EventKind::Clipboard, 0, "(fetched)");
}

} // namespace tavlets::fake

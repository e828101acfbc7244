#pragma once
// The CLIPBOARD and PRIMARY selections through Qt. Rich text is offered as RTF
// and as plain text. Qt serves the selections only while its event loop runs:
// callers wait with the clock's Delay, which processes events, never with a
// plain sleep. On X11 the requests other programs make for the contents are
// counted (Fetches).

#include "platform/Clipboard.h"

#include <memory>

namespace tavlets::shell {

class TSelectionFetches;

class QtClipboard : public platform::Clipboard {
public:
    QtClipboard();
    ~QtClipboard() override;
    QtClipboard(const QtClipboard&) = delete;
    QtClipboard& operator=(const QtClipboard&) = delete;

    bool SetText(std::string_view text) override;
    bool SetRichText(std::string_view rtf, std::string_view plain) override;
    bool SetPrimary(std::string_view text) override;
    std::optional<std::uint32_t> Fetches() override;

private:
    std::unique_ptr<TSelectionFetches> fetches_;
};

} // namespace tavlets::shell

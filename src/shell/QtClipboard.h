#pragma once
// The CLIPBOARD selection through Qt. Rich text is offered as RTF and as plain
// text. Qt serves the selection only while its event loop runs: callers wait
// with the clock's Delay, which processes events, never with a plain sleep.

#include "platform/Clipboard.h"

namespace tavlets::shell {

class QtClipboard : public platform::Clipboard {
public:
    bool SetText(std::string_view text) override;
    bool SetRichText(std::string_view rtf, std::string_view plain) override;
};

} // namespace tavlets::shell

#pragma once
// The system clipboard, for playback by pasting. Texts are in the ANSI code
// page; rich text is an RTF document.

#include <string_view>

namespace tavlets::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Puts plain text on the clipboard. False when another program holds the
    // clipboard, so nothing was put there.
    virtual bool SetText(std::string_view text) = 0;
    // Puts a rich text on the clipboard, with plain as its plain-text form.
    virtual bool SetRichText(std::string_view rtf, std::string_view plain) = 0;
};

} // namespace tavlets::platform

#pragma once
// The system clipboard, for playback by pasting. Texts are in the ANSI code
// page; rich text is an RTF document.

#include <cstdint>
#include <optional>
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

    // Puts plain text in the primary selection too, where the system has one
    // (X11: what terminals paste with Shift+Insert). False when it could not.
    virtual bool SetPrimary(std::string_view text) {
        (void)text;
        return false;
    }

    // How many times another program has fetched what this program put on
    // the clipboard or in the primary selection (its contents, not the list
    // of its formats), counted from any start; a fetch counts once the answer
    // is on its way. Nothing where the system cannot tell.
    virtual std::optional<std::uint32_t> Fetches() { return std::nullopt; }
};

} // namespace tavlets::platform

#pragma once
// A single-byte ANSI code page: the strings of records, files and the engine are
// bytes in it. Conversion to Unicode happens only at the edges (widgets, X11
// keysyms, window titles).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavlets {

class TCodePage {
public:
    virtual ~TCodePage() = default;

    virtual int Number() const = 0;
    virtual char32_t ToUnicode(unsigned char c) const = 0;
    // The byte for a code point; nothing when the code page has none.
    virtual std::optional<unsigned char> FromUnicode(char32_t u) const = 0;
    // Case mapping of one byte, as the system's ANSI case functions do it.
    virtual unsigned char Upper(unsigned char c) const = 0;
    virtual unsigned char Lower(unsigned char c) const = 0;

    std::string ToUtf8(std::string_view ansi) const;
    // Characters the code page lacks, and bytes that are not valid UTF-8,
    // become fallback (one per character or per bad byte).
    std::string FromUtf8(std::string_view utf8, char fallback = '?') const;
    // The characters of utf8 the code page lacks, each once, in the order
    // they first come, at most most of them (UTF-8; a byte that is not valid
    // UTF-8 shows as U+FFFD); empty when the code page has every one.
    std::string Lacking(std::string_view utf8, std::size_t most = 10) const;

    std::string UpperCase(std::string_view ansi) const;
    std::string LowerCase(std::string_view ansi) const;
    // Equal ignoring case.
    bool SameText(std::string_view a, std::string_view b) const;
};

// The code page the program runs with: Windows-1252 unless set otherwise.
const TCodePage& AnsiCodePage();
void SetAnsiCodePage(std::shared_ptr<const TCodePage> codePage);

} // namespace tavlets

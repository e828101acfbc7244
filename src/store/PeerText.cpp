#include "PeerText.h"

#include "ImportFormatError.h"
#include "SourceStream.h"

#include "common/TCodePage.h"
#include "common/TTavletHead.h"

#include <algorithm>

namespace tavlets::store {

std::string ReadPeerFile(platform::FileSystem& files, const std::string& path, std::size_t limit) {
    SourceStream stream(files, path);
    std::string bytes;
    while (stream.Read(bytes, SourceStream::BlockSize) > 0) {
        if (bytes.size() > limit) {
            throw ImportFormatError("the file", "it is larger than " + std::to_string(limit >> 20) +
                                                    " MB, more than a library of this kind holds");
        }
    }
    return bytes;
}

std::size_t FirstBadUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return i;
        }
        if (i + n >= text.size()) {
            return i; // cut short by the end
        }
        for (std::size_t k = 1; k <= n; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) {
                return i;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return i;
        }
        i += n + 1;
    }
    return std::string_view::npos;
}

bool IsUtf8(std::string_view text) {
    return FirstBadUtf8(text) == std::string_view::npos;
}

long long LineOfOffset(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
}

std::string PeerNameToAnsi(std::string_view utf8, bool& lost) {
    const std::string ansi = AnsiCodePage().FromUtf8(utf8, '?');
    lost = std::count(ansi.begin(), ansi.end(), '?') > std::count(utf8.begin(), utf8.end(), '?');
    return ansi;
}

std::string PeerTextToAnsi(std::string_view utf8, bool& lost) {
    const std::string ansi = PeerNameToAnsi(utf8, lost);
    std::string out;
    out.reserve(ansi.size());
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        if (ansi[i] == '\n' && (i == 0 || ansi[i - 1] != '\r')) {
            out += '\r';
        }
        out += ansi[i];
    }
    return out;
}

std::string PeerTextToAnsi(std::string_view utf8, std::vector<std::string>& notes) {
    bool lost = false;
    std::string ansi = PeerTextToAnsi(utf8, lost);
    if (lost) {
        AddNoteOnce(notes, "characters the code page lacks became '?'");
    }
    return ansi;
}

void AddNoteOnce(std::vector<std::string>& notes, std::string note) {
    if (std::find(notes.begin(), notes.end(), note) == notes.end()) {
        notes.push_back(std::move(note));
    }
}

bool IsTypableName(std::string_view ansi) {
    return !ansi.empty() && std::none_of(ansi.begin(), ansi.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 || c == '\x7f';
    });
}

std::optional<std::string> PeerAbbreviation(std::string_view utf8, std::string_view word,
                                            std::string& why) {
    bool lost = false;
    std::string name = PeerNameToAnsi(utf8, lost);
    if (!IsTypableName(name) || lost) {
        why = std::string(word) +
              " empty, with a control character or a character the code page lacks";
        return std::nullopt;
    }
    if (name.size() > NameLength) {
        why = std::string(word) + " longer than " + std::to_string(NameLength) + " characters";
        return std::nullopt;
    }
    return name;
}

void PeerTextBudget::Spend(std::size_t bytes, const std::string& where) {
    spent_ += bytes;
    if (spent_ > MaxPeerTextBytes) {
        throw ImportFormatError(where, "the texts of the file come to more than " +
                                           std::to_string(MaxPeerTextBytes >> 20) +
                                           " MB (an alias used over and over?)");
    }
}

} // namespace tavlets::store

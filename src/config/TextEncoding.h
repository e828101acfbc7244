#pragma once
// The encodings a settings file may come in. The registry editor saves its
// files as UTF-16 (little-endian, with a byte-order mark); other editors
// write UTF-8, with or without a mark. A file is read in any of them and
// written back in the one it came in.

#include <string>
#include <string_view>

namespace tavlets::config {

enum class TextEncoding { Utf8, Utf8WithMark, Utf16Le, Utf16Be };

struct DecodedText {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string utf8; // without the byte-order mark
};

// Recognises the encoding by its byte-order mark, and UTF-16LE without one by
// the zero byte after its first character. A UTF-16 unit that cannot be decoded
// (a half surrogate pair, a byte left over at the end) becomes the control
// character SUB, so that the line that holds it reads as damaged.
DecodedText DecodeText(std::string_view bytes);
// utf8 in the encoding, with its byte-order mark.
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

} // namespace tavlets::config

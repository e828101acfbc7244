#include "RegText.h"

#include "TextLines.h"
#include "common/HexDigit.h"
#include "common/TCodePage.h"
#include "common/Utf8.h"

#include <cctype>
#include <cstdio>

namespace tavlets::config::regtext {

namespace {

bool IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!NextUtf8(text, pos)) {
            return false;
        }
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Reads a quoted text starting at pos (on the opening quote); moves pos past
// the closing quote. False when the closing quote is missing.
bool ReadQuoted(const std::string& line, std::size_t& pos, std::string& out) {
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '\\' && pos + 1 < line.size()) {
            out.push_back(line[++pos]);
        } else if (c == '"') {
            ++pos;
            return true;
        } else {
            out.push_back(c);
        }
    }
    return false;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out + "\"";
}

// Where the data begins: past the name and "="; npos when there is no "=".
std::size_t DataStart(const std::string& line, std::string* name, std::string& error) {
    std::size_t pos = 0;
    std::string n;
    if (line.starts_with('@')) {
        pos = 1;
    } else if (line.starts_with('"')) {
        if (!ReadQuoted(line, pos, n)) {
            error = "a value name without its closing quote";
            return std::string::npos;
        }
    } else {
        error = "not a value";
        return std::string::npos;
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
        ++pos;
    }
    if (pos >= line.size() || line[pos] != '=') {
        error = "a value without \"=\"";
        return std::string::npos;
    }
    ++pos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
        ++pos;
    }
    if (name != nullptr) {
        *name = n;
    }
    return pos;
}

bool ParseHexList(std::string_view text, std::string& bytes) {
    bytes.clear();
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
            ++pos;
        }
    };
    skipBlanks();
    if (pos == text.size()) {
        return true;
    }
    for (;;) {
        skipBlanks();
        int value = 0;
        int digits = 0;
        while (pos < text.size() && digits < 2 && HexDigit(text[pos]) >= 0) {
            value = value * 16 + HexDigit(text[pos++]);
            ++digits;
        }
        if (digits == 0) {
            return false;
        }
        bytes.push_back(static_cast<char>(value));
        skipBlanks();
        if (pos == text.size()) {
            return true;
        }
        if (text[pos] != ',') {
            return false;
        }
        ++pos;
    }
}

std::string AnsiToUtf16(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        const char32_t u = AnsiCodePage().ToUnicode(c);
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
    }
    out.append(2, '\0');
    return out;
}

std::string HexData(const std::string& prefix, const std::string& bytes) {
    std::string out = prefix;
    std::size_t column = prefix.size();
    char digits[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
        out += digits;
        column += 2;
        if (i + 1 < bytes.size()) {
            out += ',';
            ++column;
            if (column > 76) {
                out += "\\\n  ";
                column = 2;
            }
        }
    }
    return out + "\n";
}

} // namespace

std::string DecodeLine(const std::string& raw) {
    return IsValidUtf8(raw) ? AnsiCodePage().FromUtf8(raw) : raw;
}

bool SameRoot(const std::string& root, const std::string& rootName) {
    auto upper = [](std::string s) {
        for (char& c : s) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return s;
    };
    const std::string a = upper(root);
    const std::string b = upper(rootName);
    return a == b || (a == "HKCU" && b == "HKEY_CURRENT_USER") ||
           (a == "HKLM" && b == "HKEY_LOCAL_MACHINE");
}

bool IsContinued(const std::string& line) {
    if (!line.ends_with('\\')) {
        return false;
    }
    std::string error;
    const std::size_t pos = DataStart(line, nullptr, error);
    return pos != std::string::npos && StartsWithNoCase(std::string_view(line).substr(pos), "hex");
}

bool ParseValueLine(const std::string& line, std::string& name, std::optional<RegValue>& value,
                    std::string& error) {
    std::size_t pos = DataStart(line, &name, error);
    if (pos == std::string::npos) {
        return false;
    }
    const std::string_view data = std::string_view(line).substr(pos);
    if (data == "-") {
        value.reset();
        return true;
    }
    if (data.starts_with('"')) {
        std::string text;
        if (!ReadQuoted(line, pos, text)) {
            error = "a text without its closing quote (the line may be cut short)";
            return false;
        }
        if (!textlines::Trim(std::string_view(line).substr(pos)).empty()) {
            error = "more after the closing quote of a text";
            return false;
        }
        value = RegValue::String(text);
        return true;
    }
    if (StartsWithNoCase(data, "dword:")) {
        const std::string_view digits = data.substr(6);
        if (digits.empty() || digits.size() > 8) {
            error = "not a valid dword";
            return false;
        }
        std::uint32_t u = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0) {
                error = "not a valid dword";
                return false;
            }
            u = u * 16 + std::uint32_t(d);
        }
        value = RegValue::Dword(static_cast<std::int32_t>(u));
        return true;
    }
    if (StartsWithNoCase(data, "hex")) {
        std::uint32_t type = REG_BINARY;
        std::size_t at = 3;
        if (at < data.size() && data[at] == '(') {
            const std::size_t close = data.find(')', at);
            if (close == std::string_view::npos || close == at + 1 || close > at + 9) {
                error = "not a valid value type";
                return false;
            }
            type = 0;
            for (std::size_t k = at + 1; k < close; ++k) {
                const int d = HexDigit(data[k]);
                if (d < 0) {
                    error = "not a valid value type";
                    return false;
                }
                type = type * 16 + std::uint32_t(d);
            }
            at = close + 1;
        }
        if (at >= data.size() || data[at] != ':') {
            error = "not a value of a known type";
            return false;
        }
        std::string bytes;
        if (data.ends_with('\\')) {
            error = "hex data cut short";
            return false;
        }
        if (!ParseHexList(data.substr(at + 1), bytes)) {
            error = "not valid hex data";
            return false;
        }
        if (type == REG_SZ) {
            value = RegValue::String(Utf16ToAnsi(bytes));
        } else {
            value = RegValue{type, bytes};
        }
        return true;
    }
    error = "not a value of a known type";
    return false;
}

std::string FormatValueLine(const std::string& name, const RegValue& value) {
    const std::string head =
        AnsiCodePage().ToUtf8(name.empty() ? std::string("@") : Quote(name)) + "=";
    switch (value.type) {
    case REG_SZ: {
        bool plain = true;
        for (unsigned char c : value.data) {
            plain = plain && c >= 32;
        }
        if (plain) {
            return head + AnsiCodePage().ToUtf8(Quote(value.data)) + "\n";
        }
        return HexData(head + "hex(1):", AnsiToUtf16(value.data));
    }
    case REG_DWORD:
        if (value.data.size() == 4) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%08x",
                          static_cast<std::uint32_t>(value.AsDword()));
            return head + "dword:" + digits + "\n";
        }
        break;
    case REG_BINARY:
        return HexData(head + "hex:", value.data);
    default:
        break;
    }
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    return HexData(head + prefix, value.data);
}

std::string Utf16ToAnsi(const std::string& bytes) {
    std::u32string units;
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t u = static_cast<unsigned char>(bytes[i]) |
                     (char32_t(static_cast<unsigned char>(bytes[i + 1])) << 8);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = static_cast<unsigned char>(bytes[i + 2]) |
                                 (char32_t(static_cast<unsigned char>(bytes[i + 3])) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (u == 0) {
            break; // the terminating NUL
        }
        const auto c = AnsiCodePage().FromUnicode(u);
        out.push_back(c ? static_cast<char>(*c) : '?');
    }
    return out;
}

} // namespace tavlets::config::regtext

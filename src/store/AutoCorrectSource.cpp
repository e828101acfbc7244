#include "AutoCorrectSource.h"

#include "ImportFormatError.h"

#include "common/TCodePage.h"

namespace tavlets::store {

void AutoCorrectSource::Fail(const std::string& what) const {
    // Before the first entry, the header is at fault.
    throw ImportFormatError(entry_ == 0 ? std::string("byte 0")
                                        : "entry " + std::to_string(entry_) + " (byte " +
                                              std::to_string(entryOffset_) + ")",
                            what);
}

bool AutoCorrectSource::ReadU16(std::uint16_t& value, bool atEntryStart) {
    const int lo = stream_.Get();
    if (lo < 0 && atEntryStart) {
        return false;
    }
    const int hi = lo < 0 ? -1 : stream_.Get();
    if (hi < 0) {
        Fail("the entry is cut short");
    }
    value = static_cast<std::uint16_t>(lo | (hi << 8));
    return true;
}

std::string AutoCorrectSource::ReadText(unsigned units) {
    std::string raw;
    if (stream_.Read(raw, std::size_t(units) * 2) < std::size_t(units) * 2) {
        Fail("the entry is cut short");
    }
    const TCodePage& cp = AnsiCodePage();
    std::string out;
    out.reserve(units);
    for (std::size_t i = 0; i < raw.size(); i += 2) {
        char32_t u =
            static_cast<unsigned char>(raw[i]) | (static_cast<unsigned char>(raw[i + 1]) << 8);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < raw.size()) {
            const char32_t low = static_cast<unsigned char>(raw[i + 2]) |
                                 (static_cast<unsigned char>(raw[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        out += static_cast<char>(cp.FromUnicode(u).value_or('?'));
    }
    return out;
}

bool AutoCorrectSource::Next(ImportItem& item) {
    if (done_) {
        return false;
    }
    if (!started_) {
        started_ = true;
        std::string header;
        if (stream_.Read(header, HeaderBytes) < HeaderBytes) {
            entryOffset_ = 0;
            Fail("the file is shorter than its " + std::to_string(HeaderBytes) + "-byte header");
        }
    }
    ++entry_;
    entryOffset_ = stream_.Offset();
    std::uint16_t a = 0;
    std::uint16_t n = 0;
    if (!ReadU16(a, true)) {
        done_ = true;
        return false;
    }
    ReadU16(n, false);
    if (a == 0 && n == 0) {
        done_ = true;
        return false;
    }
    if (n == 0) {
        Fail("the name is empty");
    }
    if (n > MaxUnits) {
        Fail("the name is " + std::to_string(n) + " characters long (at most " +
             std::to_string(MaxUnits) + ")");
    }
    const std::string name = ReadText(n);
    std::uint16_t b = 0;
    std::uint16_t m = 0;
    ReadU16(b, false);
    ReadU16(m, false);
    if (m == 0) {
        Fail("the replacement text is empty");
    }
    if (m > MaxUnits) {
        Fail("the replacement text is " + std::to_string(m) + " characters long (at most " +
             std::to_string(MaxUnits) + ")");
    }
    item = ImportItem();
    item.Head.Name.Assign(name);
    item.Text = ReadText(m);
    item.RichByText = false;
    item.Line = entry_;
    return true;
}

} // namespace tavlets::store

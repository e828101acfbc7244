#include "DataFileFixtures.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavlets::testing {

void PutU16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    }
}

void PutI64(Bytes& b, std::size_t at, std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
        b[at + std::size_t(i)] = char((std::uint64_t(v) >> (8 * i)) & 0xFF);
    }
}

std::uint32_t GetU32(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | std::uint8_t(b[at + std::size_t(i)]);
    }
    return v;
}

std::int64_t GetI64(const Bytes& b, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | std::uint8_t(b[at + std::size_t(i)]);
    }
    return std::int64_t(v);
}

namespace {

void PutShortString(Bytes& b, std::size_t at, const std::string& s, std::size_t capacity) {
    const std::size_t n = std::min(s.size(), capacity);
    b[at] = char(n);
    std::memcpy(b.data() + at + 1, s.data(), n);
}

void PutText(Bytes& b, std::size_t at, const std::string& s) {
    std::memcpy(b.data() + at, s.data(), s.size());
}

} // namespace

OldTavlet Old(const std::string& name, const std::string& text) {
    OldTavlet t;
    t.name = name;
    t.text = text;
    return t;
}

Bytes OldFile(int version, const std::vector<OldTavlet>& tavlets) {
    Bytes file;
    if (version != 1000) {
        file = Bytes("tv20") + Bytes(4, '\0');
        PutU32(file, 4, std::uint32_t(version));
    }
    for (const OldTavlet& t : tavlets) {
        if (version == 1000) {
            Bytes r(3039, '\0');
            PutShortString(r, 3, t.name, 10);
            r[14] = char(t.enabled);
            PutText(r, 17, t.text);
            r[3018] = char(t.useClipboard);
            PutU16(r, 3019, t.caseMode);
            PutU16(r, 3021, t.keyDelay);
            r[3023] = char(t.useGlobal);
            r[3024] = char(t.noRemove);
            file += r;
        } else if (version == 2001) {
            Bytes r(3373, '\0');
            PutShortString(r, 0, t.name, 10);
            r[11] = char(t.enabled);
            PutText(r, 14, t.text);
            r[3015] = char(t.useClipboard);
            PutU16(r, 3016, t.caseMode);
            PutU16(r, 3018, t.keyDelay);
            r[3020] = char(t.useGlobal);
            r[3021] = char(t.noRemove);
            PutU16(r, 3022, t.suffixMask);
            PutText(r, 3024, t.baseWord);
            r[3050] = t.customSuffix;
            PutText(r, 3051, t.suffixText0);
            file += r;
        } else if (version == 2002) {
            Bytes r(3395, '\0');
            PutShortString(r, 0, t.name, 32);
            r[33] = char(t.enabled);
            PutU16(r, 34, t.replLen == 0xFFFF ? std::uint16_t(t.text.size()) : t.replLen);
            PutText(r, 36, t.text);
            r[3037] = char(t.useClipboard);
            PutU16(r, 3038, t.caseMode);
            PutU16(r, 3040, t.keyDelay);
            r[3042] = char(t.useGlobal);
            r[3043] = char(t.noRemove);
            PutU16(r, 3044, t.suffixMask);
            PutText(r, 3046, t.baseWord);
            r[3072] = t.customSuffix;
            PutText(r, 3073, t.suffixText0);
            r[3385] = char(t.noLower);
            file += r;
        } else {
            throw std::invalid_argument("not an older version");
        }
    }
    return file;
}

Bytes File2003(const std::vector<RawChunk>& chunks, std::int32_t changeCount,
               bool reverseDirectory) {
    Bytes file(24, '\0');
    std::memcpy(file.data(), "tv20", 4);
    PutU32(file, 4, 2003);
    Bytes directory;
    for (const RawChunk& c : chunks) {
        Bytes e(22, '\0');
        e[0] = char(c.flags);
        e[1] = char(c.kind);
        PutU32(e, 2, std::uint32_t(c.id));
        PutU32(e, 6, std::uint32_t(file.size()));
        PutU32(e, 10, std::uint32_t(c.data.size()));
        file += c.data;
        directory = reverseDirectory ? e + directory : directory + e;
    }
    file += directory;
    PutU32(file, 8, std::uint32_t(chunks.size()));
    PutI64(file, 12, std::int64_t(file.size()));
    PutU32(file, 20, std::uint32_t(changeCount));
    return file;
}

Bytes TavletRecord(const std::string& name, std::uint32_t replLen, std::int32_t category) {
    Bytes r(396, '\0');
    PutShortString(r, 0, name, 32);
    r[33] = 1;
    PutU32(r, 34, replLen);
    PutU16(r, 39, 1);
    r[43] = 1;
    PutU32(r, 387, std::uint32_t(category));
    return r;
}

Bytes Sample2003() {
    Bytes cat0(34, '\0');
    PutShortString(cat0, 0, "Letters", 25);
    PutU32(cat0, 26, 0);
    PutU32(cat0, 30, std::uint32_t(-2));
    Bytes cat1(34, '\0');
    PutShortString(cat1, 0, "Greetings", 25);
    PutU32(cat1, 26, 1);
    PutU32(cat1, 30, 0);
    Bytes scope(264, '\0');
    PutText(scope, 0, "Editor");
    PutU32(scope, 260, 3);
    return File2003({
        {1, 1, 0, cat0},
        {1, 1, 1, cat1},
        {1, 2, 0, TavletRecord("hw", 11, 1)},
        {1, 3, 0, "hello world"},
        {1, 4, 0, "a note"},
        {1, 2, 1, TavletRecord("sig", 4)},
        {1, 3, 1, "Best"},
        {1, 5, 1, scope},
        {1, 6, 1, Bytes(1, '\0')},
    });
}

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace tavlets::testing

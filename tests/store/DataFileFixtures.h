#pragma once
// Data files of every version written byte by byte from their layouts, for the
// tests and the fuzzing corpus.

#include <cstdint>
#include <string>
#include <vector>

namespace tavlets::testing {

using Bytes = std::string;

// One tavlet of an older file.
struct OldTavlet {
    std::string name;
    std::string text;
    std::uint8_t enabled = 1;
    std::uint16_t replLen = 0xFFFF; // 2002 only; 0xFFFF = the text's length
    std::uint8_t useClipboard = 0;
    std::uint16_t caseMode = 1;
    std::uint16_t keyDelay = 0;
    std::uint8_t useGlobal = 1;
    std::uint8_t noRemove = 0;
    std::uint16_t suffixMask = 0;
    std::string baseWord;
    char customSuffix = 0;
    std::string suffixText0; // the text of form 0
    std::uint8_t noLower = 0;
};

// A tavlet of an older file with only a name and a text.
OldTavlet Old(const std::string& name, const std::string& text);

Bytes OldFile(int version, const std::vector<OldTavlet>& tavlets);

void PutU16(Bytes& b, std::size_t at, std::uint16_t v);
void PutU32(Bytes& b, std::size_t at, std::uint32_t v);
void PutI64(Bytes& b, std::size_t at, std::int64_t v);
std::uint32_t GetU32(const Bytes& b, std::size_t at);
std::int64_t GetI64(const Bytes& b, std::size_t at);

// A version-2003 file from raw chunk entries; the stamps are 0.
struct RawChunk {
    std::uint8_t flags = 1;
    std::uint8_t kind = 0;
    std::int32_t id = 0;
    Bytes data;
};
// With reverseDirectory the directory lists the chunks last to first.
Bytes File2003(const std::vector<RawChunk>& chunks, std::int32_t changeCount = 0,
               bool reverseDirectory = false);

// A 396-byte tavlet record with a name, a text length and a category.
Bytes TavletRecord(const std::string& name, std::uint32_t replLen, std::int32_t category = -1);

// The version-2003 file with two tavlets, two categories, notes and a scope.
Bytes Sample2003();

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

} // namespace tavlets::testing

#pragma once
// Windows-1252, the default ANSI code page. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// number, as Windows maps them, so every byte survives a round trip.

#include "TCodePage.h"

namespace tavlets {

class TCodePage1252 : public TCodePage {
public:
    int Number() const override { return 1252; }
    char32_t ToUnicode(unsigned char c) const override;
    std::optional<unsigned char> FromUnicode(char32_t u) const override;
    unsigned char Upper(unsigned char c) const override;
    unsigned char Lower(unsigned char c) const override;
};

} // namespace tavlets

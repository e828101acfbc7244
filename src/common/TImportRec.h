#pragma once
// A tavlet in exchange form: the fixed part plus its variable-length parts, as it
// is written, imported, exported and edited.

#include "TScopeRec.h"
#include "TTavletHead.h"

#include <cstdint>
#include <string>

namespace tavlets {

struct TImportRec {
    TTavletHead Head;
    std::string Replacement; // RTF for rich tavlets
    std::string Notes;
    std::uint8_t GlobalScope = 1;
    TScopeArray Scopes;
};

} // namespace tavlets

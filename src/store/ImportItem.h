#pragma once
// One tavlet as a source file gives it, before the defaults of an import are
// applied: its name, its text and, from tagged text, its suffix data.

#include "common/TTavletHead.h"

#include <string>

namespace tavlets::store {

struct ImportItem {
    // Name (at most 32 characters) and, where the source has them, BaseWord,
    // SuffixMask, CustomSuffix and SuffixText; every other field is zero.
    TTavletHead Head;
    std::string Text;
    // The text is rich when it begins with "{\rtf"; false: always plain.
    bool RichByText = true;
    // Where the item begins: its line, or for a binary source its entry.
    long long Line = 0;
};

} // namespace tavlets::store

#pragma once
// One tavlet as a source file gives it, before the defaults of an import are
// applied: its name, its text and, from tagged text, its suffix data.

#include "common/TTavletHead.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavlets::store {

// Settings of its own that another expander's library gives an entry; each
// one given replaces the import's default for it.
struct ImportItemSettings {
    std::optional<std::uint16_t> CaseMode; // 1..3 as in the record: the record's own settings apply
    std::optional<bool> NoRemove;          // the same
    std::optional<bool> UseClipboard;
    std::optional<std::uint32_t> KeyDelay; // microseconds
    bool Disabled = false;
};

struct ImportItem {
    // Name (at most 32 characters) and, where the source has them, BaseWord,
    // SuffixMask, CustomSuffix and SuffixText; every other field is zero.
    TTavletHead Head;
    std::string Text;
    // The text is rich when it begins with "{\rtf"; false: always plain.
    bool RichByText = true;
    ImportItemSettings Settings;
    // The category the source files it under (in the ANSI code page), made
    // below the import's own category when the file has none of that name
    // there; empty: the import's own category.
    std::string Category;
    // Where the item begins: its line, or for a binary source its entry.
    long long Line = 0;
};

} // namespace tavlets::store

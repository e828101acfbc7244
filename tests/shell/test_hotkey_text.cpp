/*
 * Checks the two-way conversion between shortcut texts and THotKey values. Parsing ignores letter
 * case and accepts the modifiers in any order. A text that names no key, such as "None", an empty
 * string, a trailing "+" or "Ctrl++", gives no key, as does an unknown key name or "F0".
 */
#include "shell/THotKeyText.h"

#include <gtest/gtest.h>

using namespace tavlets::shell;

TEST(HotKeyText, ParsesShortcutTexts) {
    struct Case {
        const char* text;
        // In these cases THotKey lists the key code first, then Shift, Ctrl and Alt. "ctrl+up"
        // setting only the second flag shows that order.
        std::optional<THotKey> key;
    };
    const Case cases[] = {
        {"Alt+`", THotKey{192, false, false, true}},
        {"Ctrl+Shift+F9", THotKey{120, true, true, false}},
        {"Shift+Ctrl+Alt+Z", THotKey{'Z', true, true, true}},
        {"ctrl+up", THotKey{38, false, true, false}},
        {"F12", THotKey{123, false, false, false}},
        {"Alt+PgDn", THotKey{34, false, false, true}},
        {"Ctrl++", std::nullopt}, // "+" names no key here
        {"None", std::nullopt},
        {"", std::nullopt},
        {"Alt+", std::nullopt},
        {"Ctrl+Banana", std::nullopt},
        {"F0", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseHotKeyText(c.text), c.key) << c.text;
    }
}

TEST(HotKeyText, WritesWhatItReads) {
    // A text comes back unchanged only when it is already in the form the writer uses, with Shift
    // before Ctrl before Alt.
    for (const char* text : {"Alt+`", "Shift+Ctrl+F9", "Ctrl+Alt+Home", "Q", "Alt+/"}) {
        const std::optional<THotKey> key = ParseHotKeyText(text);
        ASSERT_TRUE(key) << text;
        EXPECT_EQ(HotKeyText(*key), text);
    }
}

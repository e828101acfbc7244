#include "common/TCodePage.h"
#include "common/TCodePage1252.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavlets;

TEST(CodePage1252, EveryByteSurvivesARoundTripThroughUtf8) {
    const TCodePage1252 cp;
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all.push_back(static_cast<char>(c));
    }
    const std::string utf8 = cp.ToUtf8(all);
    EXPECT_EQ(cp.FromUtf8(utf8), all);
}

TEST(CodePage1252, HighControlRangeMapsToItsCharacters) {
    const TCodePage1252 cp;
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0x80, "\u20AC"}, {0x81, "\u0081"}, {0x85, "\u2026"}, {0x8A, "\u0160"}, {0x8D, "\u008D"},
        {0x8F, "\u008F"}, {0x90, "\u0090"}, {0x93, "\u201C"}, {0x99, "\u2122"}, {0x9D, "\u009D"},
        {0x9F, "\u0178"}, {0xA0, "\u00A0"}, {0xE9, "\u00E9"}, {0xFF, "\u00FF"}, {'A', "A"},
    };
    for (const Case& c : cases) {
        const std::string ansi(1, static_cast<char>(c.byte));
        EXPECT_EQ(cp.ToUtf8(ansi), c.utf8) << int(c.byte);
        EXPECT_EQ(cp.FromUtf8(c.utf8), ansi) << int(c.byte);
    }
}

TEST(CodePage1252, FromUtf8ReplacesWhatItCannotHold) {
    const TCodePage1252 cp;
    struct Case {
        std::string utf8;
        std::string ansi;
    };
    const Case cases[] = {
        {"a\u0100b", "a?b"},          // Ā is not in the code page
        {"\xF0\x9F\x98\x80!", "?!"},  // an emoji: one character, one '?'
        {"x\xC3", "x?"},              // cut short
        {"\xC0\xAF", "??"},           // overlong '/'
        {"\xED\xA0\x80", "???"},      // a surrogate
        {"\xE2\x82\xAC 5", "\x80 5"}, // €
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp.FromUtf8(c.utf8), c.ansi);
    }
}

TEST(CodePage1252, LackingNamesEachMissingCharacterOnce) {
    const TCodePage1252 cp;
    struct Case {
        std::string utf8;
        std::size_t most;
        std::string lacking;
    };
    const Case cases[] = {
        {"caf\u00E9 \u20AC 5", 10, ""}, // all in the code page
        {"\u041F\u0440\u0438\u0432\u0435\u0442 \u041F", 10, "\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"a\u0100b\u0100c\U0001F600", 10, "\u0100\U0001F600"}, // Ā twice, an emoji
        {"x\xC3 y\xFF", 10, "\uFFFD"},                         // bytes that are not UTF-8
        {"\u0100\u0101\u0102\u0103", 2, "\u0100\u0101"},       // cut at most
        {"", 10, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp.Lacking(c.utf8, c.most), c.lacking) << c.utf8;
    }
}

TEST(CodePage1252, CaseMappingFollowsTheCodePage) {
    const TCodePage1252 cp;
    struct Case {
        const char* lower;
        const char* upper;
    };
    // é/É, à/À, ø/Ø, þ/Þ, š/Š, œ/Œ, ž/Ž, ÿ/Ÿ
    const Case pairs[] = {{"abc", "ABC"},   {"\xE9", "\xC9"}, {"\xE0", "\xC0"},
                          {"\xF8", "\xD8"}, {"\xFE", "\xDE"}, {"\x9A", "\x8A"},
                          {"\x9C", "\x8C"}, {"\x9E", "\x8E"}, {"\xFF", "\x9F"}};
    for (const Case& c : pairs) {
        EXPECT_EQ(cp.UpperCase(c.lower), c.upper) << c.lower;
        EXPECT_EQ(cp.LowerCase(c.upper), c.lower) << c.upper;
    }
    // Characters without a partner in the code page stay as they are:
    // ß, µ, ÷, ×, ª, digits and punctuation.
    for (const char* same : {"\xDF", "\xB5", "\xF7", "\xD7", "\xAA", "1;"}) {
        EXPECT_EQ(cp.UpperCase(same), same);
        EXPECT_EQ(cp.LowerCase(same), same);
    }
}

TEST(CodePage1252, SameTextIgnoresCase) {
    const TCodePage1252 cp;
    EXPECT_TRUE(cp.SameText("ABC", "abc"));
    EXPECT_TRUE(cp.SameText("caf\xE9", "CAF\xC9"));
    EXPECT_FALSE(cp.SameText("abc", "abd"));
    EXPECT_FALSE(cp.SameText("abc", "ab"));
}

TEST(AnsiCodePage, DefaultsToWindows1252) {
    EXPECT_EQ(AnsiCodePage().Number(), 1252);
}

#include "common/TCodePage.h"
#include "platform/x11/AltCodeComposer.h"
#include "platform/x11/OemCodePage437.h"

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::platform;
using namespace tavlets::platform::x11;
using K = ComposerOutput::Kind;

namespace {

TEST(AltCodeComposer, ComposesCodesAsWindowsDoes) {
    struct Case {
        const char* code;
        bool hex;
        char32_t want;
    };
    const Case cases[] = {
        {"0233", false, U'é'}, // leading 0: ANSI code page
        {"0128", false, U'€'}, // Windows-1252 0x80
        {"130", false, U'é'},  // no leading 0: OEM code page 437
        {"65", false, U'A'},   //
        {"1", false, U'☺'},    // OEM pictures below 32
        {"321", false, U'A'},  // modulo 256
        {"0321", false, U'A'}, //
        {"0", false, 0},       // nothing
        {"256", false, 0},     // 0 after the modulo
        {"", false, 0},        //
        {"20AC", true, U'€'},  // "+": Unicode in hex
        {"1F600", true, U'😀'}, //
        {"D800", true, 0},     // a surrogate is no character
        {"110000", true, 0},   // past Unicode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(AltCodeComposer::Compose(c.code, c.hex, AnsiCodePage()), c.want);
    }
}

TEST(AltCodeComposer, HoldsAltBackWhileACodeIsTyped) {
    AltCodeComposer composer(AnsiCodePage());
    EXPECT_TRUE(composer.Feed(vk::Menu, false).empty());
    EXPECT_TRUE(composer.AltDown());
    for (VirtualKey key : {VirtualKey(vk::Numpad0), VirtualKey(vk::Numpad0 + 2),
                           VirtualKey(vk::Numpad0 + 3), VirtualKey(vk::Numpad0 + 3)}) {
        EXPECT_TRUE(composer.Feed(key, false).empty());
        EXPECT_TRUE(composer.Feed(key, true).empty());
    }
    const auto out = composer.Feed(vk::Menu, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].What, K::Character);
    EXPECT_EQ(out[0].Char, U'é');
    EXPECT_FALSE(composer.AltDown());
}

TEST(AltCodeComposer, HexCodeTakesLetterKeysAfterPlus) {
    AltCodeComposer composer(AnsiCodePage());
    composer.Feed(vk::Menu, false);
    for (VirtualKey key : {vk::Add, VirtualKey(vk::Numpad0 + 2), vk::Numpad0, VirtualKey(vk::KeyA),
                           VirtualKey(vk::KeyA + 2)}) {
        EXPECT_TRUE(composer.Feed(key, false).empty());
        EXPECT_TRUE(composer.Feed(key, true).empty());
    }
    const auto out = composer.Feed(vk::Menu, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Char, U'€');
}

TEST(AltCodeComposer, AltWithAnOrdinaryKeyGoesOutAsItCame) {
    AltCodeComposer composer(AnsiCodePage());
    composer.Feed(vk::Menu, false);
    const auto first = composer.Feed(VirtualKey(vk::KeyA + 5), false); // Alt+F
    const std::vector<ComposerOutput> wantFirst = {{K::Key, vk::Menu, false, 0},
                                                   {K::Key, VirtualKey(vk::KeyA + 5), false, 0}};
    EXPECT_EQ(first, wantFirst);
    EXPECT_EQ(composer.Feed(VirtualKey(vk::KeyA + 5), true),
              (std::vector<ComposerOutput>{{K::Key, VirtualKey(vk::KeyA + 5), true, 0}}));
    EXPECT_EQ(composer.Feed(vk::Menu, true),
              (std::vector<ComposerOutput>{{K::Key, vk::Menu, true, 0}}));
    // A letter key without "+" is no hex digit: Alt goes out with it.
    composer.Feed(vk::Menu, false);
    EXPECT_EQ(composer.Feed(VirtualKey(vk::KeyA), false).size(), 2u);
}

TEST(AltCodeComposer, BareAltTapAndEmptyCode) {
    AltCodeComposer composer(AnsiCodePage());
    composer.Feed(vk::Menu, false);
    EXPECT_EQ(
        composer.Feed(vk::Menu, true),
        (std::vector<ComposerOutput>{{K::Key, vk::Menu, false, 0}, {K::Key, vk::Menu, true, 0}}));
    composer.Feed(vk::Menu, false);
    composer.Feed(vk::Numpad0, false);
    composer.Feed(vk::Numpad0, true);
    EXPECT_TRUE(composer.Feed(vk::Menu, true).empty()); // Alt+0 types nothing
    // Keys without Alt pass straight through.
    EXPECT_EQ(composer.Feed(vk::Numpad0, false),
              (std::vector<ComposerOutput>{{K::Key, vk::Numpad0, false, 0}}));
}

TEST(OemCodePage437, KnownBytes) {
    EXPECT_EQ(OemCodePage437ToUnicode(0x80), U'Ç');
    EXPECT_EQ(OemCodePage437ToUnicode(0x9E), U'₧');
    EXPECT_EQ(OemCodePage437ToUnicode(0xB0), U'░');
    EXPECT_EQ(OemCodePage437ToUnicode(0xE1), U'ß');
    EXPECT_EQ(OemCodePage437ToUnicode(0xFF), char32_t(0xA0));
    EXPECT_EQ(OemCodePage437ToUnicode('z'), U'z');
    EXPECT_EQ(OemCodePage437ToUnicode(0x7F), U'⌂');
}

} // namespace

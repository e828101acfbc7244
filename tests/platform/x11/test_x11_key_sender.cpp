#include "EngineLikeTyping.h"
#include "TargetWindow.h"
#include "XvfbServer.h"
#include "platform/x11/X11KeySender.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::testing;
using platform::x11::X11KeySender;
namespace vk = platform::vk;

namespace {

class X11KeySenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = std::make_unique<XvfbServer>();
        ASSERT_TRUE(xvfb_->Running()) << "Xvfb did not start";
    }

    std::unique_ptr<X11KeySender> OpenSender(X11KeySender::Options options = {}) {
        std::string error;
        auto sender = X11KeySender::Open(nullptr, nullptr, std::move(options), &error);
        EXPECT_TRUE(sender) << error;
        return sender;
    }

    void SetLayout(const std::string& layout) {
        ASSERT_EQ(RunProgram({"setxkbmap", "-display", xvfb_->Display(), layout}), 0);
    }

    std::unique_ptr<XvfbServer> xvfb_;
};

// ANSI (Windows-1252) bytes of "é€ü™½".
const std::string Specials = "\xE9\x80\xFC\x99\xBD";
const std::string SpecialsUtf8 = "é€ü™½";
const std::string Ascii = "Hello, World! 1+1=2; [x]{y} @#$%^&*()_~`'\"<>?/\\|";

TEST_F(X11KeySenderTest, TypesAsciiAndCodePageCharactersUnderEachLayout) {
    struct Case {
        const char* layout;
    };
    for (const Case& c : {Case{"us"}, Case{"de"}, Case{"fr"}}) {
        SCOPED_TRACE(c.layout);
        SetLayout(c.layout);
        TargetWindow target;
        ASSERT_TRUE(target.Ready());
        auto sender = OpenSender();
        ASSERT_TRUE(sender);
        ASSERT_TRUE(TypeLikePlayback(*sender, Ascii + Specials + "\r\nzy"));
        EXPECT_TRUE(target.WaitFor(Ascii + SpecialsUtf8 + "\nzy")) << target.Text();
        // The spare keycodes are given back once the run is over.
        EXPECT_EQ(sender->BoundKeysyms(), 0u);
    }
}

TEST_F(X11KeySenderTest, KeepsTypingRightAfterTheLayoutGroupIsSwitched) {
    SetLayout("us,de");
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    auto sender = OpenSender();
    ASSERT_TRUE(sender);
    ASSERT_TRUE(TypeLikePlayback(*sender, "zy@", false));
    ASSERT_TRUE(LockKeyboardGroup(1)); // German: z and y swap places, @ needs AltGr
    ASSERT_TRUE(TypeLikePlayback(*sender, "zy@\xFC", false));
    ASSERT_TRUE(LockKeyboardGroup(0));
    ASSERT_TRUE(TypeLikePlayback(*sender, "zy@"));
    EXPECT_TRUE(target.WaitFor("zy@zy@üzy@")) << target.Text();
}

TEST_F(X11KeySenderTest, ComposesAltCodesAsWindowsDoes) {
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    auto sender = OpenSender();
    ASSERT_TRUE(sender);
    TypeAltCode(*sender, "0233"); // ANSI é
    TypeAltCode(*sender, "130");  // OEM 437 é
    TypeAltCode(*sender, "65");   // OEM 437 A
    TypeAltCode(*sender, "0");    // nothing
    TypeAltCode(*sender, "0321"); // 321 mod 256 = 65: A
    // Alt, keypad plus, 2, 0, then the letter keys A and C: the euro sign.
    sender->SendKey(vk::Menu, false);
    for (int key : {vk::Add + 0, vk::Numpad0 + 2, vk::Numpad0 + 0, vk::KeyA + 0, vk::KeyA + 2}) {
        sender->SendKey(platform::VirtualKey(key), false);
        sender->SendKey(platform::VirtualKey(key), true);
    }
    sender->SendKey(vk::Menu, true);
    sender->SendKey(vk::PlaybackEndKey, false);
    sender->SendKey(vk::PlaybackEndKey, true);
    EXPECT_TRUE(target.WaitFor("ééAA€")) << target.Text();
}

TEST_F(X11KeySenderTest, CapsLockStateComesFromTheServer) {
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    auto sender = OpenSender();
    ASSERT_TRUE(sender);
    EXPECT_FALSE(sender->CapsLockOn());
    sender->SendKey(vk::Capital, false);
    sender->SendKey(vk::Capital, true);
    EXPECT_TRUE(sender->CapsLockOn());
    // With Caps Lock on the playback leaves Shift off for capitals; an Alt
    // code still gives exactly the character asked for.
    ASSERT_TRUE(TypeLikePlayback(*sender, "Ab\xE9"));
    EXPECT_TRUE(target.WaitFor("ABé")) << target.Text();
    sender->SendKey(vk::Capital, false);
    sender->SendKey(vk::Capital, true);
    EXPECT_FALSE(sender->CapsLockOn());
}

TEST_F(X11KeySenderTest, ReportsKeysHeldDown) {
    auto sender = OpenSender();
    ASSERT_TRUE(sender);
    EXPECT_FALSE(sender->IsKeyDown(vk::Shift));
    sender->SendKey(vk::Shift, false);
    EXPECT_TRUE(sender->IsKeyDown(vk::Shift));
    EXPECT_TRUE(sender->IsKeyDownLogical(vk::Shift));
    sender->SendKey(vk::Shift, true);
    EXPECT_FALSE(sender->IsKeyDown(vk::Shift));
    // Alt held back for a possible Alt code still counts as down.
    sender->SendKey(vk::Menu, false);
    EXPECT_TRUE(sender->IsKeyDown(vk::Menu));
    sender->SendKey(vk::Menu, true);
    EXPECT_FALSE(sender->IsKeyDown(vk::Menu));
}

// Many characters the layout lacks, typed as fast as the sender goes, none
// lost: they are bound once for the run, not one keycode per character.
TEST_F(X11KeySenderTest, ManyMissingCharactersArriveInOrderAtFullSpeed) {
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    auto sender = OpenSender();
    ASSERT_TRUE(sender);
    std::string ansi, utf8;
    const std::string letters = "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\x80\x99";
    const std::string lettersUtf8 = "àáâãäåæçèéêë€™";
    for (int i = 0; i < 20; ++i) {
        ansi += letters + "x";
        utf8 += lettersUtf8 + "x";
    }
    ASSERT_TRUE(TypeLikePlayback(*sender, ansi));
    EXPECT_TRUE(target.WaitFor(utf8)) << target.Text();
}

} // namespace

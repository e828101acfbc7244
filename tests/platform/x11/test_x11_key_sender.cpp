#include "EngineLikeTyping.h"
#include "TargetWindow.h"
#include "XvfbServer.h"
#include "platform/x11/SpareKeyBinder.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/XkbKeymap.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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
        // The keysyms the layout lacks stay bound for the next run.
        EXPECT_GT(sender->BoundKeysyms(), 0u);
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

// The playback looks each character up as a key and Shift, then sends them.
// When another program switches the layout in between, the character still
// comes out as looked up: '@' is Shift+2 on the US layout, where the German
// one has '"', and ';' has a key of its own there, where the German has 'ö'.
TEST_F(X11KeySenderTest, CharacterLookedUpBeforeALayoutSwitchComesOutAsLookedUp) {
    SetLayout("us,de");
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    auto sender = OpenSender();
    ASSERT_TRUE(sender);
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    for (char c : std::string("@;z")) {
        const auto scan = sender->ScanChar(c);
        ASSERT_TRUE(scan) << c;
        ASSERT_TRUE(LockKeyboardGroup(1));
        settle(); // the sender has the switch before it sends the key
        if (scan->Shift) {
            sender->SendKey(vk::Shift, false);
        }
        sender->SendKey(scan->Vk, false);
        sender->SendKey(scan->Vk, true);
        if (scan->Shift) {
            sender->SendKey(vk::Shift, true);
        }
        ASSERT_TRUE(LockKeyboardGroup(0));
        settle();
    }
    ASSERT_TRUE(TypeLikePlayback(*sender, "."));
    EXPECT_TRUE(target.WaitFor("@;z.")) << target.Text();
}

// A key goes up on the keycode it went down on, though the layout changed
// while it was down: the German layout has Z on the key of the US Y.
TEST_F(X11KeySenderTest, AKeyGoesUpWhereItWentDownAcrossALayoutSwitch) {
    SetLayout("us,de");
    Display* other = XOpenDisplay(nullptr);
    ASSERT_TRUE(other);
    auto sender = OpenSender();
    ASSERT_TRUE(sender);
    const auto us = platform::x11::XkbKeymap::FromNames("us");
    ASSERT_TRUE(us);
    const xkb_keycode_t z = us->KeycodeOf(platform::VirtualKey('Z'), 0);
    ASSERT_NE(z, 0u);
    sender->SendKey(platform::VirtualKey('Z'), false);
    XSync(sender->XDisplay(), False);
    ASSERT_TRUE(LockKeyboardGroup(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the sender reads the switch
    sender->SendKey(platform::VirtualKey('Z'), true);
    XSync(sender->XDisplay(), False);
    char keys[32] = {};
    XQueryKeymap(other, keys);
    EXPECT_EQ(keys[z / 8] & (1 << (z % 8)), 0) << "the key stayed down";
    ASSERT_TRUE(LockKeyboardGroup(0));
    XCloseDisplay(other);
}

// A switch the server takes after the sender has sent its keys, before it
// takes them: the German 'ü' key is the French dead circumflex, which waits
// for the space after it. The switch, read later, says by its serial which
// keys came after it; what they made is erased and "ü " typed again.
TEST_F(X11KeySenderTest, ACharacterMadeADeadKeyByASwitchIsPutRight) {
    SetLayout("de,fr");
    Display* other = XOpenDisplay(nullptr);
    ASSERT_TRUE(other);
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    // No look at the keys held while the keys wait in the batch: it would
    // send them.
    X11KeySender::Options options;
    options.HeldKeysInterval = std::chrono::seconds(60);
    auto sender = OpenSender(options);
    ASSERT_TRUE(sender);
    ASSERT_TRUE(TypeLikePlayback(*sender, "a", false));
    sender->BeginBatch();
    const auto u = sender->ScanChar('\xFC');
    ASSERT_TRUE(u);
    for (platform::VirtualKey key : {u->Vk, platform::VirtualKey(vk::Space)}) {
        sender->SendKey(key, false);
        sender->SendKey(key, true);
    }
    XkbLockGroup(other, XkbUseCoreKbd, 1);
    XSync(other, False);
    sender->EndBatch();
    sender->SendKey(vk::PlaybackEndKey, false);
    sender->SendKey(vk::PlaybackEndKey, true);
    EXPECT_TRUE(target.WaitFor("aü ")) << target.Text();
    XkbLockGroup(other, XkbUseCoreKbd, 0);
    XCloseDisplay(other);
}

// Shift is the server's, for every client: while the playback holds it for a
// capital, a key another client presses must not come out shifted. So the
// playback's Shift goes down only with its key.
TEST_F(X11KeySenderTest, KeysOfOthersAreNotShiftedByThePlaybacksShift) {
    Display* user = XOpenDisplay(nullptr);
    ASSERT_TRUE(user);
    const auto tap = [&](KeySym sym) {
        const KeyCode code = XKeysymToKeycode(user, sym);
        XTestFakeKeyEvent(user, code, True, CurrentTime);
        XTestFakeKeyEvent(user, code, False, CurrentTime);
        XSync(user, False);
    };
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    auto sender = OpenSender();
    ASSERT_TRUE(sender);
    sender->SendKey(vk::Shift, false);
    sender->Flush();
    tap(XK_x);
    EXPECT_TRUE(sender->IsKeyDown(vk::Shift)) << "the playback holds Shift all the same";
    sender->SendKey(platform::VirtualKey('A'), false);
    sender->SendKey(platform::VirtualKey('A'), true);
    sender->Flush();
    tap(XK_y);
    sender->SendKey(platform::VirtualKey('B'), false);
    sender->SendKey(platform::VirtualKey('B'), true);
    sender->SendKey(vk::Shift, true);
    ASSERT_TRUE(TypeLikePlayback(*sender, "c"));
    // A playback that ends with Shift held leaves nothing held behind.
    sender->SendKey(vk::Shift, false);
    sender->SendKey(vk::PlaybackEndKey, false);
    sender->SendKey(vk::PlaybackEndKey, true);
    EXPECT_FALSE(sender->IsKeyDown(vk::Shift));
    ASSERT_TRUE(TypeLikePlayback(*sender, "d"));
    EXPECT_TRUE(target.WaitFor("xAyBcd")) << target.Text();
    XCloseDisplay(user);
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

// The server takes no press of a key that is down already: a key the user
// still holds (the space that completed an abbreviation, a key typed during
// a playback) is typed on another keycode with the same keysym, also with
// Shift, Caps Lock, Backspace and Enter. The user's keys are held on the same
// XTest device the sender uses, as a typing program does.
TEST_F(X11KeySenderTest, KeysTheUserHoldsDownAreNotLost) {
    Display* user = XOpenDisplay(nullptr);
    ASSERT_TRUE(user);
    XAutoRepeatOff(user); // a key held long would repeat
    const auto hold = [&](KeySym sym, bool down) {
        XTestFakeKeyEvent(user, XKeysymToKeycode(user, sym), down ? True : False, CurrentTime);
        XSync(user, False);
    };
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    auto sender = OpenSender();
    ASSERT_TRUE(sender);
    const KeySym held[] = {XK_BackSpace, XK_e, XK_space, XK_Return, XK_1};
    for (KeySym sym : held) {
        hold(sym, true);
    }
    ASSERT_TRUE(target.WaitFor("e \n1")) << target.Text();
    ASSERT_TRUE(TypeLikePlayback(*sender, "Bee see! 1\rxy", false));
    sender->SendKey(vk::Back, false);
    sender->SendKey(vk::Back, true);
    // With Caps Lock on, a letter whose key is held comes out as the lock
    // and Shift say: Shift+e gives a small e.
    sender->SendKey(vk::Capital, false);
    sender->SendKey(vk::Capital, true);
    ASSERT_TRUE(TypeLikePlayback(*sender, "e", false));
    sender->SendKey(vk::Shift, false);
    sender->SendKey(platform::VirtualKey('E'), false);
    sender->SendKey(platform::VirtualKey('E'), true);
    sender->SendKey(vk::Shift, true);
    sender->SendKey(vk::Capital, false);
    sender->SendKey(vk::Capital, true);
    sender->SendKey(vk::PlaybackEndKey, false);
    sender->SendKey(vk::PlaybackEndKey, true);
    EXPECT_TRUE(target.WaitFor("e \n1Bee see! 1\nxEe")) << target.Text();
    for (KeySym sym : held) {
        hold(sym, false);
    }
    // Once the user has let go, the keys' own keycodes type again.
    ASSERT_TRUE(TypeLikePlayback(*sender, " e"));
    EXPECT_TRUE(target.WaitFor("e \n1Bee see! 1\nxEe e")) << target.Text();
    // A key the user presses in the middle of a run is seen at the next look.
    ASSERT_TRUE(TypeLikePlayback(*sender, "ab", false));
    XSync(sender->XDisplay(), False); // "ab" before the user's key
    hold(XK_c, true);
    std::this_thread::sleep_for(X11KeySender::Options{}.HeldKeysInterval * 2);
    ASSERT_TRUE(TypeLikePlayback(*sender, "c"));
    hold(XK_c, false);
    EXPECT_TRUE(target.WaitFor("e \n1Bee see! 1\nxEe eabcc")) << target.Text();
    XAutoRepeatOn(user);
    XCloseDisplay(user);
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

// The keycodes borrowed for characters the layout lacks go back once the
// target has read their keys, also at the end, and never through the
// program's wait: the program that lent it may be closing by then.
TEST_F(X11KeySenderTest, BorrowedKeycodesGoBackWithoutTheProgramsWait) {
    using platform::x11::XkbKeymap;
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    const auto spare = [&] { return XkbKeymap::FromServer(XGetXCBConnection(d))->SpareKeycodes(); };
    const std::vector<xkb_keycode_t> before = spare();
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    int waits = 0;
    X11KeySender::Options options;
    options.Wait = [&waits](std::chrono::microseconds t) {
        ++waits;
        std::this_thread::sleep_for(t);
    };
    auto sender = OpenSender(std::move(options));
    ASSERT_TRUE(sender);

    ASSERT_TRUE(TypeLikePlayback(*sender, Specials));
    ASSERT_GT(sender->BoundKeysyms(), 0u);
    ASSERT_NE(spare(), before);
    int waited = waits;
    sender->GiveBackKeycodes();
    EXPECT_EQ(waits, waited);
    EXPECT_EQ(sender->BoundKeysyms(), 0u);
    EXPECT_EQ(spare(), before);
    // Given back right after the keys, yet every character arrived.
    EXPECT_TRUE(target.WaitFor(SpecialsUtf8)) << target.Text();

    // A later text borrows anew; the end gives them back the same way.
    ASSERT_TRUE(TypeLikePlayback(*sender, Specials));
    ASSERT_NE(spare(), before);
    waited = waits;
    sender.reset();
    EXPECT_EQ(waits, waited);
    EXPECT_EQ(spare(), before);
    EXPECT_TRUE(target.WaitFor(SpecialsUtf8 + SpecialsUtf8)) << target.Text();
    XCloseDisplay(d);
}

// Keysyms stay bound after their run. A later run that needs more keycodes
// than are free takes the keycode used longest ago, never one of its own,
// and first waits until that keycode's last key is the reuse wait old.
TEST_F(X11KeySenderTest, SpareKeycodesStayBoundAndTheOldestIsReused) {
    using platform::x11::SpareKeyBinder;
    using platform::x11::XkbKeymap;
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    auto keymap = XkbKeymap::FromServer(XGetXCBConnection(d));
    ASSERT_TRUE(keymap);
    std::vector<xkb_keycode_t> spare = keymap->SpareKeycodes();
    ASSERT_GE(spare.size(), 2u);
    spare.resize(2);
    const auto symOn = [&](xkb_keycode_t key) { return XkbKeycodeToKeysym(d, KeyCode(key), 0, 0); };
    std::vector<std::chrono::microseconds> waits;
    {
        SpareKeyBinder binder(d, spare, std::chrono::milliseconds(50), [&](auto t) {
            waits.push_back(t);
            std::this_thread::sleep_for(t);
        });
        ASSERT_TRUE(binder.Bind({XKB_KEY_EuroSign, XKB_KEY_eacute}));
        binder.Use(XKB_KEY_eacute);
        EXPECT_FALSE(binder.Bind({XKB_KEY_udiaeresis})) << "both keycodes belong to this run";
        binder.EndRun();

        ASSERT_TRUE(binder.Bind({XKB_KEY_udiaeresis}));
        EXPECT_EQ(binder.KeycodeOf(XKB_KEY_EuroSign), 0u);
        ASSERT_NE(binder.KeycodeOf(XKB_KEY_eacute), 0u);
        ASSERT_EQ(waits.size(), 1u) << "the euro sign's keycode was bound moments ago";
        EXPECT_GT(waits[0], std::chrono::milliseconds(0));
        EXPECT_LE(waits[0], std::chrono::milliseconds(50));
        EXPECT_EQ(symOn(binder.KeycodeOf(XKB_KEY_udiaeresis)), KeySym(XKB_KEY_udiaeresis));
        EXPECT_EQ(symOn(binder.KeycodeOf(XKB_KEY_eacute)), KeySym(XKB_KEY_eacute));
        EXPECT_EQ(binder.Bound(), 2u);
    }
    // At the end every keycode has its empty mapping back.
    EXPECT_EQ(symOn(spare[0]), KeySym(NoSymbol));
    EXPECT_EQ(symOn(spare[1]), KeySym(NoSymbol));
    XCloseDisplay(d);
}

} // namespace

#include "EngineLikeTyping.h"
#include "TargetWindow.h"
#include "UserKeyboard.h"
#include "XvfbServer.h"
#include "platform/HookMessages.h"
#include "platform/x11/PosixSharedHookMemory.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/hook/tvxHook.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace tavlets;
using namespace tavlets::testing;
using namespace tavlets::platform;
using namespace tavlets::platform::x11;

namespace tavlets::platform::x11 {
void PrintTo(const HookMessage& m, std::ostream* os) {
    *os << "{" << m.Message << ", " << m.WParam << ", " << m.LParam << "}";
}
} // namespace tavlets::platform::x11

namespace {

// The library made its record when it was loaded, under the DISPLAY this
// program started with; the tests' own servers come later.
const std::string HookName = HookSharedObjectName();

HookMessage Char(std::uint32_t c) {
    return {UM_HOOKCHAR, c, 0};
}
const HookMessage Reset{UM_HOOKCHAR, 0, 1};

class TvxHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = std::make_unique<XvfbServer>();
        ASSERT_TRUE(xvfb_->Running()) << "Xvfb did not start";
        std::string error;
        shared_ = PosixSharedHookMemory::Open(PosixSharedHookMemory::Mode::OpenExisting, &error,
                                              HookName);
        ASSERT_TRUE(shared_) << error;
        rec().InUse = 0;
        rec().WaitForKey = 0;
        rec().HotKey = 0;
        main_ = std::make_unique<MessageWindow>();
        rec().hMain = std::uint32_t(main_->Id());
        target_ = std::make_unique<TargetWindow>();
        ASSERT_TRUE(target_->Ready());
        ASSERT_EQ(InitHook(), 1);
        user_ = std::make_unique<UserKeyboard>();
        ASSERT_TRUE(user_->Open());
    }
    void TearDown() override {
        ReleaseHook();
        sender_.reset();
    }

    TSharedHookData& rec() { return shared_->Data(); }

    X11KeySender& Sender() {
        if (!sender_) {
            std::string error;
            sender_ = X11KeySender::Open(nullptr, &shared_->Area(), {}, &error);
            EXPECT_TRUE(sender_) << error;
        }
        return *sender_;
    }

    void SetLayout(const std::string& layout) {
        ASSERT_EQ(RunProgram({"setxkbmap", "-display", xvfb_->Display(), layout}), 0);
    }

    std::unique_ptr<XvfbServer> xvfb_;
    std::unique_ptr<PosixSharedHookMemory> shared_;
    std::unique_ptr<MessageWindow> main_;
    std::unique_ptr<TargetWindow> target_;
    std::unique_ptr<UserKeyboard> user_;
    std::unique_ptr<X11KeySender> sender_;
};

TEST(TvxHookVersion, WritesTheVersionTextIntoA25ByteBuffer) {
    char buffer[25];
    std::memset(buffer, 'x', sizeof buffer);
    getHookVersion(buffer);
    EXPECT_STREQ(buffer, "3.0.0.2\\0");
    EXPECT_EQ(std::strlen(buffer), 9u);
}

TEST_F(TvxHookTest, ReportsTheUsersTypedCharacters) {
    user_->Tap("a");
    user_->Tap("b", true);
    user_->Tap("1");
    user_->Tap("space");
    user_->Tap("BackSpace");
    user_->Tap("Return");
    user_->Tap("Shift_L");        // a modifier alone types nothing
    user_->Tap("c", false, true); // Ctrl+C: a control character
    const std::vector<HookMessage> want = {Char('a'), Char('B'), Char('1'), Char(' '),
                                           Char(8),   Char(13),  Char(3)};
    EXPECT_EQ(main_->Drain(), want);
    EXPECT_TRUE(target_->WaitFor("aB1\n")); // the keys reached the target as well
}

TEST_F(TvxHookTest, TranslatesWithTheGroupRecordedWithTheKeyAndComposesDeadKeys) {
    SetLayout("us,de");
    main_->Drain();  // the layout change itself reports nothing that matters here
    user_->Tap("y"); // the US y key
    ASSERT_TRUE(LockKeyboardGroup(1));
    user_->Tap("y");          // the same key in the German group types z
    user_->Tap("dead_acute"); // German dead acute, then e: é
    user_->Tap("e");
    user_->Tap("udiaeresis");
    ASSERT_TRUE(LockKeyboardGroup(0));
    user_->Tap("y");
    std::vector<HookMessage> got;
    for (const HookMessage& m : main_->Drain()) {
        if (m != Reset) {
            got.push_back(m);
        }
    }
    const std::vector<HookMessage> want = {Char('y'), Char('z'), Char(0xE9), Char(0xFC), Char('y')};
    EXPECT_EQ(got, want);
}

TEST_F(TvxHookTest, ResetsOnCaretKeysClicksAndAnotherWindow) {
    user_->Tap("a");
    user_->Tap("Left");
    user_->Tap("b");
    user_->Click();
    user_->Tap("c");
    TargetWindow other("Other Window");
    ASSERT_TRUE(other.Ready());
    user_->Tap("d");
    const std::vector<HookMessage> want = {Char('a'), Reset, Char('b'), Reset,
                                           Char('c'), Reset, Char('d')};
    EXPECT_EQ(main_->Drain(), want);
}

TEST_F(TvxHookTest, IgnoresPlaybackKeysAndClearsInUseOnTheEndKey) {
    StoreFlag(rec().InUse, 1);
    ASSERT_TRUE(TypeLikePlayback(Sender(), "xyz\xE9"));
    ASSERT_TRUE(target_->WaitFor("xyzé"));
    for (int i = 0; i < 200 && LoadFlag(rec().InUse); ++i) {
        main_->Next(10);
    }
    EXPECT_EQ(LoadFlag(rec().InUse), 0);
    // The erase step's backspaces come after InUse went back to 0: they are
    // still known as the program's own.
    for (int i = 0; i < 3; ++i) {
        Sender().SendKey(vk::Back, false);
        Sender().SendKey(vk::Back, true);
    }
    ASSERT_TRUE(target_->WaitFor("x"));
    user_->Tap("q");
    const std::vector<HookMessage> want = {Char('q')};
    EXPECT_EQ(main_->Drain(), want);
}

TEST_F(TvxHookTest, APlaybackEndsWhenTheServerNeverReportsItsEndKey) {
    // The end key as the sender puts it on the ring, but never delivered.
    StoreFlag(rec().InUse, 1);
    shared_->Area().Injected.Push({250, true, true, MonotonicMs()});
    user_->Tap("w"); // typing during the playback is not reported
    for (int i = 0; i < 400 && LoadFlag(rec().InUse); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(LoadFlag(rec().InUse), 0);
    EXPECT_TRUE(shared_->Area().Injected.Empty());
    user_->Tap("q");
    const std::vector<HookMessage> want = {Char('q')};
    EXPECT_EQ(main_->Drain(), want);
}

TEST_F(TvxHookTest, APlaybackWhoseEndKeyTheServerTookButNeverReportedEndsAtOnce) {
    // The sender has seen the server take the end key (its round trip came
    // back), but the record never reports it: no need to wait until the
    // entry is stale.
    StoreFlag(rec().InUse, 1);
    shared_->Area().Injected.Push({250, true, true, MonotonicMs()});
    shared_->Area().Injected.MarkTaken();
    user_->Tap("w"); // typing during the playback is not reported
    for (int i = 0; i < 100 && LoadFlag(rec().InUse); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(LoadFlag(rec().InUse), 0) << "still in use after half the stale limit";
    EXPECT_TRUE(shared_->Area().Injected.Empty());
    user_->Tap("q");
    const std::vector<HookMessage> want = {Char('q')};
    EXPECT_EQ(main_->Drain(), want);
}

TEST_F(TvxHookTest, AnEndKeyLostAfterAPlaybackIsNotTakenForTheNextPlaybacks) {
    // The end key after the suffix key typed again, which comes when InUse is
    // already 0: the server took it but never reported it.
    const std::uint8_t endKey = std::uint8_t(Sender().EndKeycode());
    ASSERT_NE(endKey, 0);
    shared_->Area().Injected.Push({endKey, true, true, MonotonicMs()});
    shared_->Area().Injected.MarkTaken();
    user_->Tap("w"); // the user's next key, after which it is known lost
    for (int i = 0; i < 100 && !shared_->Area().Injected.Empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The next playback's own end key is not matched against the lost one,
    // which would leave the text behind on the ring to swallow the user's keys.
    StoreFlag(rec().InUse, 1);
    ASSERT_TRUE(TypeLikePlayback(Sender(), "sig"));
    ASSERT_TRUE(target_->WaitFor("wsig"));
    for (int i = 0; i < 200 && LoadFlag(rec().InUse); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(LoadFlag(rec().InUse), 0);
    EXPECT_TRUE(shared_->Area().Injected.Empty());
    user_->Tap("s");
    const std::vector<HookMessage> want = {Char('w'), Char('s')};
    EXPECT_EQ(main_->Drain(), want);
}

TEST_F(TvxHookTest, KeysTheServerLeftOutOfAPlaybackNeverSwallowTheUsersTyping) {
    // The server leaves two keys of the playback out of the record: here they
    // are put on the ring as the sender puts them, but never sent.
    StoreFlag(rec().InUse, 1);
    shared_->Area().Injected.Push({user_->Keycode("q"), true, false, MonotonicMs()});
    shared_->Area().Injected.Push({user_->Keycode("a"), true, false, MonotonicMs()});
    ASSERT_TRUE(TypeLikePlayback(Sender(), "sqa"));
    ASSERT_TRUE(target_->WaitFor("sqa"));
    for (int i = 0; i < 200 && LoadFlag(rec().InUse); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(LoadFlag(rec().InUse), 0);
    // Nothing of that playback waits on the ring for a key of the same
    // keycode: the user's next keys are the user's, at once.
    EXPECT_TRUE(shared_->Area().Injected.Empty());
    user_->Tap("s");
    user_->Tap("a");
    const std::vector<HookMessage> want = {Char('s'), Char('a')};
    EXPECT_EQ(main_->Drain(), want);
}

TEST_F(TvxHookTest, EscapeFromTheUserAbortsAPlaybackAndEscapeFromThePlaybackDoesNot) {
    StoreFlag(rec().InUse, 1);
    Sender().SendKey(vk::Escape, false); // a replacement holding <ESC>
    Sender().SendKey(vk::Escape, true);
    user_->Tap("w"); // typing during the playback is not reported
    EXPECT_EQ(main_->Drain(), std::vector<HookMessage>{});
    user_->Tap("Escape");
    const std::vector<HookMessage> want = {{UM_HOOKABORT, 0, 0}};
    EXPECT_EQ(main_->Drain(), want);
    // Without a playback, Escape is just a control character.
    StoreFlag(rec().InUse, 0);
    user_->Tap("Escape");
    EXPECT_EQ(main_->Drain(), std::vector<HookMessage>{Char(27)});
}

TEST_F(TvxHookTest, ReportsTheKeyOfAKeyWait) {
    StoreFlag(rec().InUse, 1);
    StoreFlag(rec().WaitForKey, 1);
    Sender().SendKey(vk::KeyA + 10, false); // the playback's own K does not count
    Sender().SendKey(vk::KeyA + 10, true);
    user_->Tap("k", true);
    user_->Tap("F5");
    user_->Tap("Escape");
    // Shift counts as a key of its own (a wait may name SHIFT).
    const std::vector<HookMessage> want = {{UM_HOOKWAITKEY, vk::Shift, 0},
                                           {UM_HOOKWAITKEY, vk::KeyA + 10, 0},
                                           {UM_HOOKWAITKEY, vk::F1 + 4, 0},
                                           {UM_HOOKWAITKEY, vk::Escape, 0}};
    EXPECT_EQ(main_->Drain(), want);
}

TEST_F(TvxHookTest, ReportsTheActivationKeyOfTheChoice) {
    struct Case {
        int choice;
        const char* key;
        bool ctrl;
        bool alt;
    };
    const Case cases[] = {{1, "Up", true, false},
                          {2, "Prior", true, false},
                          {3, "Next", true, false},
                          {4, "Left", false, true},
                          {5, "Right", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        std::atomic_ref<std::int32_t>(rec().HotKey).store(c.choice);
        user_->Tap(c.key, false, c.ctrl, c.alt);
        EXPECT_EQ(main_->Drain(), (std::vector<HookMessage>{{UM_HOOKACTIVATE, 0, 0}}));
    }
    // Choice 0: no activation key; the arrow key only resets.
    std::atomic_ref<std::int32_t>(rec().HotKey).store(0);
    user_->Tap("Up", false, true);
    EXPECT_EQ(main_->Drain(), std::vector<HookMessage>{Reset});
}

TEST_F(TvxHookTest, ReleaseStopsReportsAndInitStartsThemAgain) {
    ReleaseHook();
    user_->Tap("a");
    EXPECT_EQ(main_->Drain(), std::vector<HookMessage>{});
    ASSERT_EQ(InitHook(), 1);
    user_->Tap("b");
    EXPECT_EQ(main_->Drain(), std::vector<HookMessage>{Char('b')});
}

} // namespace

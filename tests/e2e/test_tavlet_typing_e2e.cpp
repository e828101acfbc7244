// What the real main program types into real windows: suffix mode, key
// commands, characters the layout lacks, layouts and groups switched under
// it, rich text through the clipboard, window scope, suspend and resume by
// the hot key, and the user's keys during a long playback.

#include "AppWindow.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavlets::testing;

namespace {

const TargetWindow::Program QtTarget{QT_TYPING_TARGET};

class TavletTyping : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desk_.Running()); }

    bool Start() { return desk_.StartTavlet({"/HIDE", "/F", file_}); }
    bool SetLayout(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"setxkbmap", "-display", desk_.Display()};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv) == 0;
    }
    // A long playback: digits, one every few milliseconds.
    void AddLongTavlet() {
        for (int i = 0; i < 40; ++i) {
            longText_ += "0123456789";
        }
        ASSERT_TRUE(desk_.Add(file_, "long", longText_));
        ASSERT_TRUE(desk_.Set("Text Method", "1"));
        ASSERT_TRUE(desk_.Set("Text Delay", "4000"));
    }
    // Types "x//long" and waits until the playback is well under way.
    bool StartLongPlayback(TargetWindow& target) {
        desk_.Type("x//long");
        return TavletDesktop::WaitUntil([&] { return Digits(target.Text(), true).size() > 10; },
                                        5000);
    }
    static std::string Digits(const std::string& s, bool keep) {
        std::string out;
        for (char c : s) {
            if ((c >= '0' && c <= '9') == keep) {
                out += c;
            }
        }
        return out;
    }

    TavletDesktop desk_;
    const std::string file_ = (desk_.Home() / "mine.tvx").string();
    std::string longText_;
};

// Waits until the target's text ends in c: what was typed last has arrived.
bool WaitForLastCharacter(TargetWindow& target, char c) {
    return TavletDesktop::WaitUntil(
        [&] {
            const std::string t = target.Text();
            return !t.empty() && t.back() == c;
        },
        5000);
}

} // namespace

TEST_F(TavletTyping, SuffixAbbreviationExpandsOnTheSpace) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards, Ann"));
    ASSERT_TRUE(desk_.Set("Use Suffix", "1"));
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(Start());
    desk_.Type("x sig ");
    EXPECT_TRUE(target.WaitFor("x Best regards, Ann ")) << target.Text();
}

// Tab, a line break and Shift+Home (which selects "three", so "four"
// replaces it) in a Qt text box.
TEST_F(TavletTyping, KeyCommandsAndALineBreakInAQtTextBox) {
    ASSERT_TRUE(desk_.Add(file_, "keys", "one<TAB>two\r\nthree<SHIFT><HOME>four"));
    TargetWindow target(QtTarget, "Qt Box");
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(Start());
    desk_.Type("x//keys");
    EXPECT_TRUE(target.WaitFor("xone\ttwo\nfour")) << target.Text();
}

// é, €, ü and ™ (no layout here has ™), with z, y and @, which the German
// layout puts elsewhere. The abbreviation begins with ",,": the comma is on
// the same key without Shift in both layouts.
TEST_F(TavletTyping, CharactersOutsideAsciiUnderEachLayout) {
    for (const char* layout : {"us", "de"}) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(SetLayout({layout}));
        const std::string file = (desk_.Home() / (std::string(layout) + ".tvx")).string();
        ASSERT_TRUE(desk_.Add(file, "uml", "é€ü™ zy@"));
        ASSERT_TRUE(desk_.Set("Prefix", ",,"));
        TargetWindow target;
        ASSERT_TRUE(target.Ready());
        ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file}));
        desk_.Type("x,,uml");
        EXPECT_TRUE(target.WaitFor("xé€ü™ zy@")) << target.Text();
        ASSERT_TRUE(desk_.WaitPlaybackOver());
    }
}

// The user switches the layout group while the program runs: what the user
// types is read in the new group, and what the program types comes out right.
TEST_F(TavletTyping, TypesRightAfterTheLayoutGroupIsSwitched) {
    ASSERT_TRUE(SetLayout({"-layout", "us,de"}));
    ASSERT_TRUE(desk_.Add(file_, "uml", "é€ü™ zy@"));
    ASSERT_TRUE(desk_.Set("Prefix", ",,"));
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(Start());
    std::string want;
    for (int group : {0, 1, 0}) {
        SCOPED_TRACE(group);
        ASSERT_TRUE(LockKeyboardGroup(group));
        desk_.Type("x,,uml");
        want += "xé€ü™ zy@";
        EXPECT_TRUE(target.WaitFor(want)) << target.Text();
        ASSERT_TRUE(desk_.WaitPlaybackOver());
    }
}

// A rich tavlet goes through the clipboard: RTF and plain text are offered,
// and Ctrl+V pastes the plain text into the box.
TEST_F(TavletTyping, RichTavletIsPastedThroughTheClipboard) {
    ASSERT_TRUE(desk_.Add(
        file_, "rich", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Plain \\b bold\\b0  end}", true));
    TargetWindow target(QtTarget, "Qt Box");
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(Start());
    desk_.Type("x//rich");
    EXPECT_TRUE(target.WaitFor("xPlain bold end")) << target.Text();
    const std::string rtf = Capture("xclip -o -selection clipboard -t text/rtf");
    EXPECT_NE(rtf.find("\\b bold\\b0"), std::string::npos) << rtf;
    EXPECT_EQ(Capture("xclip -o -selection clipboard -t UTF8_STRING"), "Plain bold end");
}

TEST_F(TavletTyping, WindowScopedTavletFiresOnlyWhereTheTitleMatches) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards, Ann"));
    ASSERT_TRUE(desk_.SetScope(file_, "sig", "alpha"));
    ASSERT_TRUE(desk_.Add(file_, "go", "G"));
    ASSERT_TRUE(Start());
    {
        TargetWindow other("Beta Notes");
        ASSERT_TRUE(other.Ready());
        // The global tavlet after it shows the scoped one was passed over.
        desk_.Type("x//sig //go");
        EXPECT_TRUE(other.WaitFor("x//sig G")) << other.Text();
        ASSERT_TRUE(desk_.WaitPlaybackOver());
    }
    TargetWindow target("My Alpha Editor");
    ASSERT_TRUE(target.Ready());
    desk_.Type("x//sig");
    EXPECT_TRUE(target.WaitFor("xBest regards, Ann")) << target.Text();
}

TEST_F(TavletTyping, SuspendHotKeyStopsExpansionAndResumeRestoresIt) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards, Ann"));
    ASSERT_TRUE(desk_.Set("HotKey", "Ctrl+Alt+S"));
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(Start());
    using tavlets::platform::LoadFlag;
    desk_.Keyboard().Tap("s", false, true, true);
    ASSERT_TRUE(
        TavletDesktop::WaitUntil([&] { return LoadFlag(desk_.Hook().Suspended) == 1; }, 5000));
    desk_.Type("x//sig");
    ASSERT_TRUE(target.WaitFor("x//sig")) << target.Text();
    desk_.Keyboard().Tap("s", false, true, true);
    ASSERT_TRUE(
        TavletDesktop::WaitUntil([&] { return LoadFlag(desk_.Hook().Suspended) == 0; }, 5000));
    // Had the first one expanded late, its text would stand before this one.
    desk_.Type(" //sig");
    EXPECT_TRUE(target.WaitFor("x//sig Best regards, Ann")) << target.Text();
}

// The user's keys reach the window during a playback but are not matched;
// nothing of the playback is lost.
TEST_F(TavletTyping, TypingDuringALongPlaybackIsNotMatched) {
    AddLongTavlet();
    ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards, Ann"));
    ASSERT_TRUE(desk_.Add(file_, "go", "G"));
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StartLongPlayback(target)) << target.Text();
    desk_.Type("//sig");
    ASSERT_TRUE(tavlets::platform::LoadFlag(desk_.Hook().InUse) == 1)
        << "the playback ended too early for this test";
    ASSERT_TRUE(desk_.WaitPlaybackOver(20000));
    desk_.Type(" //go");
    ASSERT_TRUE(WaitForLastCharacter(target, 'G')) << target.Text();
    const std::string text = target.Text();
    EXPECT_EQ(Digits(text, false), "x//sig G") << text;
    EXPECT_EQ(Digits(text, true), longText_);
}

TEST_F(TavletTyping, EscapeDuringALongPlaybackStopsIt) {
    AddLongTavlet();
    ASSERT_TRUE(desk_.Add(file_, "go", "G"));
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StartLongPlayback(target)) << target.Text();
    desk_.Keyboard().Tap("Escape");
    ASSERT_TRUE(desk_.WaitPlaybackOver(5000));
    desk_.Type(" //go");
    ASSERT_TRUE(WaitForLastCharacter(target, 'G')) << target.Text();
    const std::string text = target.Text();
    const std::string played = Digits(text, true);
    EXPECT_EQ(Digits(text, false), "x G") << text;
    EXPECT_LT(played.size(), longText_.size());
    EXPECT_EQ(played, longText_.substr(0, played.size()));
}

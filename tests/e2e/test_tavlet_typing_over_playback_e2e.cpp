// A person who goes on typing while the real main program plays a long
// expansion back: another XTest client (xdotool) types words at 70 ms a key
// into a Qt text box, a terminal and a GTK 3 editor. The user's characters
// may land anywhere in the expansion, but each exactly once, and nothing of
// the expansion is lost or reordered; the next abbreviation still expands.

#include "AppWindow.h"
#include "RealAppsTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace tavlets::testing;
using Kind = AppWindow::Kind;

namespace {

// The user types lower-case letters and spaces; the expansion holds none of
// them, so either can be read back from the mixed text.
bool IsUsers(char c) {
    return (c >= 'a' && c <= 'z') || c == ' ';
}

std::string Only(const std::string& text, bool users) {
    std::string out;
    for (char c : text) {
        if (IsUsers(c) == users) {
            out += c;
        }
    }
    return out;
}

class TypingOverPlayback : public RealAppsTest, public ::testing::WithParamInterface<Kind> {
protected:
    std::string PlayWhileTyping(const std::string& big, const std::string& words);
};

// Plays big back (about 2.5 s at the delays below) while the user types
// words, then has "go" expanded after it; what the window holds in the end.
std::string TypingOverPlayback::PlayWhileTyping(const std::string& big, const std::string& words) {
    EXPECT_TRUE(desk_.Add(file_, "big", big));
    EXPECT_TRUE(desk_.Add(file_, "go", "0"));
    EXPECT_TRUE(desk_.Set("Text Method", "1"));
    EXPECT_TRUE(desk_.Set("Text Delay", "2500"));
    EXPECT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    AppWindow app(desk_, GetParam(), "over");
    if (!app.Ready()) {
        ADD_FAILURE() << "not ready: " << desk_.FocusedWindowTitle();
        return {};
    }
    desk_.Type("big ", 20);
    using tavlets::platform::LoadFlag;
    EXPECT_TRUE(TavletDesktop::WaitUntil([&] { return LoadFlag(desk_.Hook().InUse) == 1; }, 5000));
    EXPECT_EQ(RunProgram({"xdotool", "type", "--delay", "70", words}), 0);
    EXPECT_EQ(LoadFlag(desk_.Hook().InUse), 1) << "the playback ended before the user stopped";
    EXPECT_TRUE(desk_.WaitPlaybackOver(30000));
    EXPECT_TRUE(desk_.WaitQuiet());
    desk_.Type(" go ", 20);
    EXPECT_TRUE(desk_.WaitQuiet());
    // The user's words, the retyped space after each expansion and the
    // space before go.
    const std::string wantUsers = words + "   ";
    const std::string wantPlayed = big + "0";
    std::string text;
    app.WaitUntil(
        [&](const std::string& t) {
            return Only(t, true) == wantUsers && Only(t, false) == wantPlayed;
        },
        8000, &text);
    return text;
}

// Digits and punctuation that need no Shift: the user's letters cannot be
// changed by a modifier of the playback.
TEST_P(TypingOverPlayback, EveryCharacterOnceAndInOrder) {
    std::string big;
    for (int i = 0; big.size() < 500; ++i) {
        big += "0123456789-=[];',./" + std::to_string(i) + "/";
    }
    big.resize(500);
    const std::string words = "the quick brown fox jumps";
    const std::string text = PlayWhileTyping(big, words);
    EXPECT_EQ(Only(text, true), words + "   ") << text;
    EXPECT_EQ(Only(text, false), big + "0") << text;
}

// Capitals in the expansion: the playback holds Shift down for them, and a
// key the user presses meanwhile must still type its own lower-case letter.
TEST_P(TypingOverPlayback, UserLettersKeepTheirCaseBesideCapitals) {
    std::string big;
    for (int i = 0; big.size() < 500; ++i) {
        big += "ABCDEFGHIJ-0123456789.KLMNOPQRST,UVWXYZ;" + std::to_string(i) + "/";
    }
    big.resize(500);
    const std::string words = "the quick brown fox jumps";
    const std::string text = PlayWhileTyping(big, words);
    EXPECT_EQ(Only(text, true), words + "   ") << text;
    EXPECT_EQ(Only(text, false), big + "0") << text;
}

INSTANTIATE_TEST_SUITE_P(Apps, TypingOverPlayback,
                         ::testing::Values(Kind::Qt, Kind::Xterm, Kind::Mousepad),
                         [](const auto& p) { return std::string(AppWindow::Name(p.param)); });

} // namespace

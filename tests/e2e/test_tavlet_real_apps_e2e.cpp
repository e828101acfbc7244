// The real main program typing into real applications on a desktop with a
// window manager: a terminal (xterm running cat) and a GTK 3 editor
// (mousepad), by keyboard and through the clipboard, in suffix mode with the
// suffix key typed again. The user holds the key that completes an
// abbreviation (a space, a period) for 100 ms, as people do: the playback
// runs while it is down.

#include "AppWindow.h"
#include "RealAppsTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace tavlets::testing;

namespace {

const std::string Replacement = "Best regards, Ann and Bob";
// What the window holds in the end: "x sig", the space held, "sig", the
// period held.
const std::string Want = "x " + Replacement + " " + Replacement + ".";

class RealApps : public RealAppsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RealAppsTest::SetUp());
        ASSERT_TRUE(desk_.Add(file_, "sig", Replacement));
    }

    // Keyboard ("Execution" 1) or clipboard ("Execution" 0) playback.
    void StartTavlet(bool clipboard) {
        desk_.StopTavlet();
        ASSERT_TRUE(desk_.Set("Execution", clipboard ? "0" : "1"));
        ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    }

    bool WaitForFocus(const std::string& titlePart) {
        return TavletDesktop::WaitUntil(
            [&] { return desk_.FocusedWindowTitle().find(titlePart) != std::string::npos; }, 15000);
    }

    // Keys held for 20 ms each with 20 ms between them, as xdotool types;
    // the suffix key that completes an abbreviation held for 100 ms. Then
    // until the program has typed the suffix key again.
    void TypeHeld(const std::vector<std::string>& keys, const std::string& suffixKey) {
        for (const std::string& key : keys) {
            desk_.Keyboard().Hold(key, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        desk_.Keyboard().Hold(suffixKey, 100);
        ASSERT_TRUE(desk_.WaitQuiet());
    }
    void TypeAbbreviations() {
        ASSERT_NO_FATAL_FAILURE(TypeHeld({"x", "space", "s", "i", "g"}, "space"));
        ASSERT_NO_FATAL_FAILURE(TypeHeld({"s", "i", "g"}, "period"));
    }

    void ExpectPastedTextStaysOnTheClipboard(bool primaryToo) {
        EXPECT_EQ(Capture("xclip -o -selection clipboard"), Replacement);
        if (primaryToo) {
            EXPECT_EQ(Capture("xclip -o -selection primary"), Replacement);
        }
    }
};

// cat reads the terminal byte by byte (no line editing), so what arrived
// shows at once; the backspaces of the erase arrive as erase characters.
TEST_F(RealApps, XtermRunningCat) {
    for (bool clipboard : {false, true}) {
        SCOPED_TRACE(clipboard ? "clipboard" : "keyboard");
        ASSERT_NO_FATAL_FAILURE(StartTavlet(clipboard));
        const std::string out =
            (desk_.Home() / (clipboard ? "xterm-clipboard.txt" : "xterm-keys.txt")).string();
        ChildProcess xterm({"xterm", "-T", "Tavlet Terminal", "-e", "sh", "-c",
                            "stty -icanon min 1 time 0; exec cat > '" + out + "'"},
                           out + ".log");
        ASSERT_TRUE(WaitForFile(out, 15000));
        ASSERT_TRUE(WaitForFocus("Tavlet Terminal")) << desk_.FocusedWindowTitle();
        ASSERT_NO_FATAL_FAILURE(TypeAbbreviations());
        EXPECT_TRUE(TavletDesktop::WaitUntil([&] { return Erased(ReadFile(out)) == Want; }, 5000))
            << '"' << Erased(ReadFile(out)) << '"';
        if (clipboard) {
            ExpectPastedTextStaysOnTheClipboard(true);
        }
    }
}

// mousepad saves its buffer on Ctrl+S; saved until the file holds what is
// wanted or the time is up, as GTK may take its keys later than they came.
TEST_F(RealApps, MousepadOnGtk3) {
    for (bool clipboard : {false, true}) {
        SCOPED_TRACE(clipboard ? "clipboard" : "keyboard");
        ASSERT_NO_FATAL_FAILURE(StartTavlet(clipboard));
        const std::string name = clipboard ? "mousepad-clipboard.txt" : "mousepad-keys.txt";
        const std::string out = (desk_.Home() / name).string();
        ChildProcess mousepad({"mousepad", out}, out + ".log");
        ASSERT_TRUE(WaitForFocus(name)) << desk_.FocusedWindowTitle();
        ASSERT_NO_FATAL_FAILURE(TypeAbbreviations());
        const bool saved = TavletDesktop::WaitUntil(
            [&] {
                desk_.Keyboard().Tap("s", false, true);
                return WaitForFileContent(out, Want, 1000);
            },
            10000);
        EXPECT_TRUE(saved) << '"' << ReadFile(out) << '"';
        if (clipboard) {
            ExpectPastedTextStaysOnTheClipboard(false);
        }
    }
}

} // namespace

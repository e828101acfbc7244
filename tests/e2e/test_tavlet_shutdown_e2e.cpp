// How the real main program ends: told to by a signal, as at the end of a
// desktop session, it closes in order (settings saved, hook released, the
// keycodes it borrowed for characters the layout lacks given back) and exits
// with 0; when its X server dies under it, it says so and exits with an
// error code, without crashing.

#include "TavletDesktop.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace tavlets::testing;
namespace fs = std::filesystem;

namespace {

// The keysyms of every keycode, as the server's core mapping has them; the
// trailing empty ones are left out, so that a keycode bound and given back
// again compares equal to one never bound.
std::vector<std::vector<KeySym>> KeyboardMapping() {
    std::vector<std::vector<KeySym>> mapping;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        return mapping;
    }
    int low = 0, high = 0, width = 0;
    XDisplayKeycodes(d, &low, &high);
    KeySym* syms = XGetKeyboardMapping(d, KeyCode(low), high - low + 1, &width);
    for (int key = 0; key <= high - low; ++key) {
        std::vector<KeySym> row(syms + key * width, syms + (key + 1) * width);
        while (!row.empty() && row.back() == NoSymbol) {
            row.pop_back();
        }
        mapping.push_back(std::move(row));
    }
    XFree(syms);
    XCloseDisplay(d);
    return mapping;
}

std::string Describe(const ProgramEnd& end) {
    if (!end.Ended) {
        return "still running";
    }
    if (end.Exited) {
        return "exit code " + std::to_string(end.Code);
    }
    return std::string("signal ") + strsignal(end.Signal) + (end.CoreDumped ? " (core)" : "");
}

class TavletEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk_.Running());
        ASSERT_TRUE(desk_.Add(file_, "uml", "ü ß é € ñ"));
        ASSERT_TRUE(desk_.Set("Debug Logging", "1"));
        desk_.SendTavletErrorsTo(errors_.string());
    }

    // The debug log of the program's close; empty when none was written.
    std::string DebugLog() const {
        for (const auto& entry : fs::recursive_directory_iterator(desk_.Home())) {
            if (entry.path().filename() == "TavletsDebug.log") {
                return ReadFile(entry.path().string());
            }
        }
        return {};
    }

    TavletDesktop desk_;
    const std::string file_ = (desk_.Home() / "mine.tvx").string();
    const fs::path errors_ = desk_.Home() / "tavlet-errors.txt";
};

} // namespace

// After a playback that bound keycodes for characters the US layout lacks,
// each of the three signals ends the program as a session's end does.
TEST_F(TavletEnd, ASignalClosesInOrderAndGivesTheBorrowedKeycodesBack) {
    const auto before = KeyboardMapping();
    ASSERT_FALSE(before.empty());
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    std::string typed;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(errors_);
        ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_})) << ReadFile(errors_);
        desk_.Type("x//uml");
        typed += "xü ß é € ñ";
        ASSERT_TRUE(target.WaitFor(typed)) << target.Text();
        ASSERT_TRUE(desk_.WaitPlaybackOver());
        ASSERT_NE(KeyboardMapping(), before) << "the playback borrowed no keycode";

        ::kill(desk_.Tavlet()->Pid(), signal);
        const ProgramEnd end = desk_.Tavlet()->WaitEnd(10000);
        EXPECT_TRUE(end.Exited && end.Code == 0) << Describe(end) << "\n" << ReadFile(errors_);
        EXPECT_EQ(KeyboardMapping(), before) << "borrowed keycodes are left bound";
        // The hook was released: its listener no longer stands in the record.
        EXPECT_EQ(desk_.Hook().hKey, 0u);
        // The close ran all its steps, the settings saved among them.
        const std::string log = DebugLog();
        const std::size_t close = log.rfind("Start: FormClose");
        ASSERT_NE(close, std::string::npos) << log;
        for (const char* step : {"FormClose: after SaveFormPos", "FormClose: after dxBars save",
                                 "FormClose: Before ReleaseHook", "FormClose: End"}) {
            EXPECT_NE(log.find(step, close), std::string::npos) << step << "\n" << log;
        }
    }
}

// A signal in the middle of a long playback stops the typing at once, as
// Escape would, and the program then ends as above.
TEST_F(TavletEnd, ASignalDuringAPlaybackStopsItAndEndsCleanly) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "0123456789ü";
    }
    ASSERT_TRUE(desk_.Add(file_, "long", text));
    ASSERT_TRUE(desk_.Set("Text Method", "1"));
    ASSERT_TRUE(desk_.Set("Text Delay", "4000"));
    const auto before = KeyboardMapping();
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_})) << ReadFile(errors_);
    desk_.Type("x//long");
    ASSERT_TRUE(TavletDesktop::WaitUntil([&] { return target.Text().size() > 30; }, 5000))
        << target.Text();

    ::kill(desk_.Tavlet()->Pid(), SIGTERM);
    const ProgramEnd end = desk_.Tavlet()->WaitEnd(10000);
    EXPECT_TRUE(end.Exited && end.Code == 0) << Describe(end) << "\n" << ReadFile(errors_);
    EXPECT_EQ(KeyboardMapping(), before) << "borrowed keycodes are left bound";
    // What arrived is the start of the text, and no more came after the end.
    const std::string typed = target.Text();
    EXPECT_TRUE(("x" + text).starts_with(typed)) << typed;
    EXPECT_LT(typed.size(), text.size() / 2) << "the playback went on after the signal";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(target.Text(), typed);
}

// The server dies while the program runs: the program says why it ends and
// exits with an error code, without dying of a signal or leaving a core.
TEST_F(TavletEnd, TheProgramEndsWithAMessageWhenItsXServerDies) {
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    desk_.Type("x//uml");
    ASSERT_TRUE(target.WaitFor("xü ß é € ñ")) << target.Text();
    ASSERT_TRUE(desk_.WaitPlaybackOver());

    desk_.KillServer(SIGKILL);
    const ProgramEnd end = desk_.Tavlet()->WaitEnd(10000);
    const std::string said = ReadFile(errors_);
    EXPECT_TRUE(end.Exited && end.Code != 0) << Describe(end) << "\n" << said;
    EXPECT_NE(said.find("tavlet: the connection to the X display " + desk_.Display() + " was lost"),
              std::string::npos)
        << said;
}

// The tavlet editor and the main window of the real main program, driven
// from the keyboard as a user drives them: the main window shown by a second
// start, Add, the name and the replacement typed, Save, Exit, and the new
// tavlet typed in another window; Hide, the close button and Terminate; the
// editor's question when the program is ended from outside.

#include "TavletDesktop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

using namespace tavlets::testing;

namespace {

// The desktop as a user has it: with a window manager, which gives the focus
// back to the main window when the editor closes.
class EditorOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk_.Running());
        wm_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
        ASSERT_TRUE(WaitForWindowManager(10000));
    }

    // Waits until the window with the keyboard focus is titled title.
    bool WaitForFocus(const std::string& title, int timeoutMs = 10000) {
        return TavletDesktop::WaitUntil([&] { return desk_.FocusedWindowTitle() == title; },
                                        timeoutMs);
    }
    void Ctrl(const std::string& key) { desk_.Keyboard().Tap(key, false, true); }

    // Starts the program on a file and brings up its main window.
    void StartAndShow() {
        ASSERT_TRUE(desk_.Add(file_, "go", "G"));
        ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
        ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
    }
    // "/SHOW" from a second start brings the main window up with the focus.
    void ShowMainWindow() {
        ChildProcess show({TAVLET, "/SHOW"});
        EXPECT_EQ(show.Wait(5000), 0);
        ASSERT_TRUE(WaitForFocus("Tavlets")) << desk_.FocusedWindowTitle();
    }
    bool MainWindowShown() { return desk_.ProcessShowsWindow(desk_.Tavlet()->Pid(), "Tavlets"); }

    // Starts the program and shows its main window, opens Add (Ctrl+A), types
    // the name, goes on to the replacement box with Tab and types the text,
    // and saves (Ctrl+S).
    void AddInTheEditor(const std::string& name, const std::string& text) {
        ASSERT_NO_FATAL_FAILURE(StartAndShow());

        Ctrl("a"); // Add Tavlet...
        ASSERT_TRUE(WaitForFocus("Modify Keys - []*")) << desk_.FocusedWindowTitle();
        desk_.Type(name);
        ASSERT_TRUE(WaitForFocus("Modify Keys - [" + name + "]*")) << desk_.FocusedWindowTitle();
        // Past Insert, Replace Word, Scope and "Playback rich text".
        for (int i = 0; i < 5; ++i) {
            desk_.Keyboard().Tap("Tab");
        }
        desk_.Type(text);
        Ctrl("s"); // Save
        ASSERT_TRUE(WaitForFocus("Modify Keys - [" + name + "]")) << desk_.FocusedWindowTitle();
    }

    TavletDesktop desk_;
    const std::string file_ = (desk_.Home() / "mine.tvx").string();
    std::unique_ptr<ChildProcess> wm_;
};

} // namespace

TEST_F(EditorOnX, ATavletAddedInTheEditorExpandsOnceTheEditorIsClosed) {
    ASSERT_NO_FATAL_FAILURE(AddInTheEditor("sig", "Kind regards, Ann"));
    Ctrl("F4"); // Exit
    const int pid = desk_.Tavlet()->Pid();
    ASSERT_TRUE(TavletDesktop::WaitUntil(
        [&] { return !desk_.ProcessShowsWindow(pid, "Modify Keys - [sig]"); }, 5000));
    ASSERT_TRUE(WaitForFocus("Tavlets")) << desk_.FocusedWindowTitle();

    // The window the user types in next takes the focus as it opens.
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    desk_.Type("x//sig");
    EXPECT_TRUE(target.WaitFor("xKind regards, Ann")) << target.Text();
}

// Saved is live: the user leaves the editor open and types in another window.
TEST_F(EditorOnX, ASavedTavletExpandsWhileTheEditorStaysOpen) {
    ASSERT_NO_FATAL_FAILURE(AddInTheEditor("sig", "Kind regards, Ann"));
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    desk_.Type("x//sig");
    EXPECT_TRUE(target.WaitFor("xKind regards, Ann")) << target.Text();
    EXPECT_TRUE(desk_.ProcessShowsWindow(desk_.Tavlet()->Pid(), "Modify Keys - [sig]"));
}

// Ended from outside (here by SIGTERM, which ends the program as the end of
// the desktop session does) while the editor holds unsaved changes, the
// program first asks whether to save them; at the end of a session Cancel
// still lets it close, without saving.
TEST_F(EditorOnX, ASignalWithUnsavedChangesInTheEditorAsksBeforeTheProgramEnds) {
    ASSERT_NO_FATAL_FAILURE(StartAndShow());
    Ctrl("a"); // Add Tavlet...
    ASSERT_TRUE(WaitForFocus("Modify Keys - []*")) << desk_.FocusedWindowTitle();
    desk_.Type("sig");
    ASSERT_TRUE(WaitForFocus("Modify Keys - [sig]*")) << desk_.FocusedWindowTitle();

    ::kill(desk_.Tavlet()->Pid(), SIGTERM);
    ASSERT_TRUE(WaitForFocus("Confirm Save")) << desk_.FocusedWindowTitle();
    EXPECT_EQ(desk_.Tavlet()->Wait(300), -1); // waits for the answer
    desk_.Keyboard().Tap("Escape");           // Cancel
    EXPECT_EQ(desk_.Tavlet()->Wait(10000), 0);
}

// The main window's own commands on the same desktop.
using MainWindowOnX = EditorOnX;

// Hide (Ctrl+H) and the close button (the window manager's Alt+F4) hide the
// window with "Close Hides" on, and the program goes on; "T&erminate Tavlets",
// the last item of the File menu, ends it without a question.
TEST_F(MainWindowOnX, HideAndCloseKeepTheProgramRunningAndTerminateEndsIt) {
    ASSERT_NO_FATAL_FAILURE(StartAndShow());
    Ctrl("h");
    ASSERT_TRUE(TavletDesktop::WaitUntil([&] { return !MainWindowShown(); }, 5000));
    EXPECT_EQ(desk_.Tavlet()->Wait(300), -1); // still running

    ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
    desk_.Keyboard().Tap("F4", false, false, true);
    ASSERT_TRUE(TavletDesktop::WaitUntil([&] { return !MainWindowShown(); }, 5000));
    EXPECT_EQ(desk_.Tavlet()->Wait(300), -1);

    ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
    desk_.Keyboard().Tap("f", false, false, true); // the File menu
    desk_.Keyboard().Tap("Up");                    // round to its last item
    desk_.Keyboard().Tap("Return");
    EXPECT_EQ(desk_.Tavlet()->Wait(10000), 0);
}

TEST_F(MainWindowOnX, WithoutCloseHidesTheCloseButtonEndsTheProgram) {
    ASSERT_TRUE(desk_.Set("Close Hides", "0"));
    ASSERT_NO_FATAL_FAILURE(StartAndShow());
    desk_.Keyboard().Tap("F4", false, false, true);
    EXPECT_EQ(desk_.Tavlet()->Wait(10000), 0);
}

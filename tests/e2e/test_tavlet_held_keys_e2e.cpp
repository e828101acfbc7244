// Keys held as people hold them, for what the real main program does beside
// plain expansion: Shift held over an abbreviation (the case of the first
// letter), Enter or a punctuation key held as the completing key, a letter
// held until the keyboard repeats it, the suspend hot key held, and the key a
// tavlet waits for held down.

#include "AppWindow.h"
#include "RealAppsTest.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace tavlets::testing;
using Kind = AppWindow::Kind;
using tavlets::platform::LoadFlag;

namespace {

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Keys pressed and released by keysym name on a connection of its own: down
// and up apart, as a person's fingers are.
class Fingers {
public:
    Fingers() : display_(XOpenDisplay(nullptr)) {}
    ~Fingers() {
        if (display_) {
            XCloseDisplay(display_);
        }
    }
    Fingers(const Fingers&) = delete;
    Fingers& operator=(const Fingers&) = delete;

    void Down(const std::string& keysym) { Key(keysym, true); }
    void Up(const std::string& keysym) { Key(keysym, false); }
    // Each letter held 20 ms, 20 ms apart.
    void Type(const std::string& letters) {
        for (char c : letters) {
            Hold(std::string(1, c), 20);
            Sleep(20);
        }
    }
    void Hold(const std::string& keysym, int ms) {
        Down(keysym);
        Sleep(ms);
        Up(keysym);
    }

private:
    void Key(const std::string& keysym, bool press) {
        if (!display_) {
            return;
        }
        const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()));
        if (code != 0) {
            XTestFakeKeyEvent(display_, code, press ? True : False, CurrentTime);
        }
        XSync(display_, False);
    }
    ::Display* display_;
};

class HeldKeys : public RealAppsTest {
protected:
    bool Start() { return desk_.StartTavlet({"/HIDE", "/F", file_}); }
    // The keyboard repeats a held key after 250 ms, 30 times a second.
    bool AutoRepeat() {
        return RunProgram({"xset", "r", "on"}) == 0 &&
               RunProgram({"xset", "r", "rate", "250", "30"}) == 0;
    }

    Fingers fingers_;
};

// Case mode 1: the first letter typed decides the case of the replacement's
// first letter. Shift held over the whole abbreviation and the space, let go
// 100 ms after them: the replacement waits for it and is not typed shifted.
TEST_F(HeldKeys, ShiftHeldOverTheAbbreviation) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "best regards"));
    ASSERT_TRUE(desk_.Set("Case Sensitive", "1"));
    ASSERT_TRUE(Start());
    AppWindow app(desk_, Kind::Qt, "shift");
    ASSERT_TRUE(app.Ready());
    struct Case {
        const char* what;
        int shiftedLetters; // Shift is down over this many of "sig"
        bool shiftedSpace;  // and over the space
        const char* want;
    };
    const Case cases[] = {
        {"no Shift", 0, false, "best regards "},
        {"Shift over the first letter", 1, false, "Best regards "},
        {"Shift over all and the space", 3, true, "Best regards "},
    };
    std::string want;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sig = "sig";
        for (int i = 0; i < 3; ++i) {
            if (i == 0 && c.shiftedLetters > 0) {
                fingers_.Down("Shift_L");
                Sleep(40);
            }
            fingers_.Hold(sig.substr(std::size_t(i), 1), 20);
            Sleep(20);
            if (i + 1 == c.shiftedLetters && !c.shiftedSpace) {
                Sleep(60);
                fingers_.Up("Shift_L");
            }
        }
        fingers_.Hold("space", 100);
        if (c.shiftedSpace) {
            Sleep(100);
            fingers_.Up("Shift_L");
        }
        ASSERT_TRUE(desk_.WaitQuiet());
        want += c.want;
        std::string text;
        EXPECT_TRUE(app.WaitUntil([&](const std::string& t) { return t == want; }, 5000, &text))
            << '"' << text << '"';
        want = text;
    }
}

// Enter and a comma ("Punctuation" on) held for 100 ms complete the
// abbreviation; the program types the same key again once it is up.
TEST_F(HeldKeys, CompletingKeyHeld) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards"));
    ASSERT_TRUE(desk_.Set("Punctuation", "1"));
    ASSERT_TRUE(Start());
    for (Kind kind : {Kind::Qt, Kind::Xterm, Kind::Mousepad}) {
        SCOPED_TRACE(AppWindow::Name(kind));
        AppWindow app(desk_, kind, "completing");
        ASSERT_TRUE(app.Ready());
        fingers_.Type("sig");
        fingers_.Hold("Return", 100);
        ASSERT_TRUE(desk_.WaitQuiet());
        fingers_.Type("sig");
        fingers_.Hold("comma", 100);
        ASSERT_TRUE(desk_.WaitQuiet());
        const std::string want = "Best regards\nBest regards,";
        std::string text;
        EXPECT_TRUE(app.WaitUntil([&](const std::string& t) { return t == want; }, 8000, &text))
            << '"' << text << '"';
    }
}

// A letter held until it repeats is a longer word, not the abbreviation; a
// completing space held until it repeats expands once, the replacement
// whole, with spaces only after it. (How many: under Xvfb the user's keys and
// the program's come from one device, and the first key the program presses
// ends the repeating of the user's key, as a second key pressed on the same
// keyboard does.)
TEST_F(HeldKeys, KeysHeldUntilTheyRepeat) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards"));
    ASSERT_TRUE(AutoRepeat());
    ASSERT_TRUE(Start());
    AppWindow app(desk_, Kind::Qt, "repeat");
    ASSERT_TRUE(app.Ready());

    fingers_.Type("si");
    fingers_.Hold("g", 600);
    Sleep(20);
    fingers_.Hold("space", 20);
    ASSERT_TRUE(desk_.WaitQuiet());
    std::string text;
    ASSERT_TRUE(app.WaitUntil([](const std::string& t) { return t.size() > 4 && t.back() == ' '; },
                              5000, &text))
        << '"' << text << '"';
    ASSERT_GE(text.size(), std::string("sigggg ").size()) << "the keyboard did not repeat";
    EXPECT_EQ(text, "si" + std::string(text.size() - 3, 'g') + " ");

    const std::string head = text + "Best regards ";
    fingers_.Type("sig");
    fingers_.Hold("space", 600);
    ASSERT_TRUE(desk_.WaitQuiet());
    Sleep(100);
    EXPECT_TRUE(app.WaitUntil(
        [&](const std::string& t) {
            return t.compare(0, head.size(), head) == 0 &&
                   t.find_first_not_of(' ', head.size()) == std::string::npos;
        },
        5000, &text))
        << '"' << text << '"';
}

// The suspend hot key held with its letter repeating: one press, one toggle.
TEST_F(HeldKeys, SuspendHotKeyHeldTogglesOnce) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards"));
    ASSERT_TRUE(desk_.Set("HotKey", "Ctrl+Alt+S"));
    ASSERT_TRUE(AutoRepeat());
    ASSERT_TRUE(Start());
    AppWindow app(desk_, Kind::Qt, "hotkey");
    ASSERT_TRUE(app.Ready());
    for (int suspended : {1, 0}) {
        SCOPED_TRACE(suspended);
        fingers_.Down("Control_L");
        fingers_.Down("Alt_L");
        fingers_.Hold("s", 600);
        fingers_.Up("Alt_L");
        fingers_.Up("Control_L");
        // Long enough for every repeated press to have been handled.
        Sleep(500);
        EXPECT_EQ(LoadFlag(desk_.Hook().Suspended), suspended);
    }
    fingers_.Type("sig");
    fingers_.Hold("space", 100);
    ASSERT_TRUE(desk_.WaitQuiet());
    EXPECT_TRUE(app.WaitFor("Best regards ")) << '"' << app.Text() << '"';
}

// The key a tavlet waits for held for 100 ms; the text after the wait
// begins with that same key, pressed by the program while the user may
// still hold it.
TEST_F(HeldKeys, KeyWaitedForHeld) {
    const std::string wait =
        "<WAIT FOR KEY PRESS Key=\"%\" Hours=\"0\" Minutes=\"0\" Seconds=\"10\"/>";
    struct Case {
        const char* name;
        const char* key;    // the name in the command
        const char* keysym; // the key the user holds
        const char* after;  // the text after the wait
        const char* want;   // the user's key, then the text after the wait
    };
    const Case cases[] = {
        {"kspace", "SPACE", "space", " two", "one  two "},
        {"kletter", "A", "a", "abc", "oneaabc "},
    };
    for (const Case& c : cases) {
        std::string command = wait;
        command.replace(command.find('%'), 1, c.key);
        ASSERT_TRUE(desk_.Add(file_, c.name, "one" + command + c.after));
    }
    ASSERT_TRUE(Start());
    for (Kind kind : {Kind::Qt, Kind::Xterm}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(AppWindow::Name(kind)) + " " + c.name);
            AppWindow app(desk_, kind, c.name);
            ASSERT_TRUE(app.Ready());
            fingers_.Type(c.name);
            fingers_.Hold("space", 20);
            ASSERT_TRUE(app.WaitFor("one"));
            ASSERT_EQ(LoadFlag(desk_.Hook().WaitForKey), 1);
            fingers_.Hold(c.keysym, 100);
            ASSERT_TRUE(desk_.WaitQuiet());
            std::string text;
            EXPECT_TRUE(
                app.WaitUntil([&](const std::string& t) { return t == c.want; }, 5000, &text))
                << '"' << text << '"';
        }
    }
}

} // namespace

// "Generate Crash" in the real program: the diagnostics window opened with its
// hot key, the crash raised from the keyboard, the error report written with
// its lines in order, the bug reporter (a stand-in that records its arguments,
// in the maker's folder of shared programs above the program's folder) started
// with the product, the settings key, the report and what the program was
// busy with, and the program ended without harm to the open file. With the
// debug log on, neither the report, the log nor any other file the program
// wrote holds what was typed, a tavlet's text or what was on the clipboard.
// The diagnostics window opens where the user last left it.

#include "AppWindow.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace tavlets::testing;
namespace fs = std::filesystem;

namespace {

const std::string kTavletSecret = "Tavlet-Secret-Q7X2";
const std::string kTypedSecret = "typedsecretkz93";
const std::string kClipboardSecret = "Clipboard-Secret-M4W8";
const TargetWindow::Program QtTarget{QT_TYPING_TARGET};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

class CrashOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk_.Running());
        wm_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
        ASSERT_TRUE(WaitForWindowManager(10000));
        // The program as installed: its own folder under a lib folder, the
        // maker's shared programs beside that folder.
        fs::create_directories(programFolder_);
        fs::copy_file(TAVLET, program_);
        ::chmod(program_.c_str(), 0755);
        const std::string reporter = (lib_ / "Penwright Software Solutions/PSSBugRp").string();
        fs::create_directories(fs::path(reporter).parent_path());
        std::ofstream(reporter) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; "
                                   "done > '"
                                << record_ << ".part'\nmv '" << record_ << ".part' '" << record_
                                << "'\n";
        ::chmod(reporter.c_str(), 0755);
        desk_.UseProgram(program_);
    }

    // Ctrl+Alt+Shift+Super+3, the diagnostics window's hot key, pressed as a user does.
    void PressDiagnosticsHotKey() {
        ::Display* display = XOpenDisplay(desk_.Display().c_str());
        ASSERT_NE(display, nullptr);
        std::vector<unsigned> keys;
        for (const char* name : {"Control_L", "Alt_L", "Shift_L", "Super_L", "3"}) {
            keys.push_back(XKeysymToKeycode(display, XStringToKeysym(name)));
            ASSERT_NE(keys.back(), 0u) << name;
        }
        for (unsigned key : keys) {
            XTestFakeKeyEvent(display, key, True, CurrentTime);
            XFlush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            XTestFakeKeyEvent(display, *key, False, CurrentTime);
            XFlush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XCloseDisplay(display);
    }

    // Every file under the home folder but the tavlet files, which hold the
    // tavlets' texts by design.
    std::vector<fs::path> FilesWritten() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(desk_.Home())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && !name.ends_with(".tvx") &&
                entry.path() != fs::path(program_)) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    TavletDesktop desk_;
    std::unique_ptr<ChildProcess> wm_;
    const fs::path lib_ = desk_.Home() / "usr/lib";
    const fs::path programFolder_ = lib_ / "tavlets";
    const std::string program_ = (programFolder_ / "tavlet").string();
    const std::string record_ = (desk_.Home() / "reporter-arguments").string();
    const std::string file_ = (desk_.Home() / "mine.tvx").string();
    const std::string reports_ = (desk_.Home() / "reports/").string();
};

TEST_F(CrashOnX, GenerateCrashWritesTheReportStartsTheReporterAndKeepsSecretsOut) {
    ASSERT_TRUE(desk_.Add(file_, "pw", kTavletSecret));
    ASSERT_TRUE(desk_.Set("Debug Logging", "1"));
    ASSERT_TRUE(desk_.Set("Error Path", reports_));
    ASSERT_TRUE(desk_.Set("Execution", "0")); // pasted through the clipboard
    TargetWindow target(QtTarget, "Qt Box");
    ASSERT_TRUE(target.Ready());
    // Something of the user's own on the clipboard, which the playback takes
    // over.
    ASSERT_EQ(std::system(("printf '%s' '" + kClipboardSecret +
                           "' | xclip -selection clipboard -loops 1 2>/dev/null")
                              .c_str()),
              0);
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    // A tavlet played, then keys that stay in the typed buffer.
    desk_.Type("a//pw");
    ASSERT_TRUE(target.WaitFor("a" + kTavletSecret, 5000)) << target.Text();
    ASSERT_TRUE(desk_.WaitQuiet());
    desk_.Type(" " + kTypedSecret);
    ASSERT_TRUE(target.WaitFor("a" + kTavletSecret + " " + kTypedSecret, 5000)) << target.Text();
    ASSERT_TRUE(desk_.WaitQuiet());

    // The hot key belongs to the program while it is active: its main window
    // comes up through a second start.
    ChildProcess show({program_, "/SHOW"});
    EXPECT_EQ(show.Wait(5000), 0);
    ASSERT_TRUE(
        TavletDesktop::WaitUntil([&] { return desk_.FocusedWindowTitle() == "Tavlets"; }, 10000))
        << desk_.FocusedWindowTitle();
    ASSERT_NO_FATAL_FAILURE(PressDiagnosticsHotKey());
    ASSERT_TRUE(TavletDesktop::WaitUntil(
        [&] { return desk_.FocusedWindowTitle() == "Tavlets Program Information"; }, 10000))
        << desk_.FocusedWindowTitle();
    desk_.Keyboard().Tap("c", false, false, true); // "&Crash Report"
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    desk_.Keyboard().Tap("space"); // "Generate Crash", which has the focus there

    const ProgramEnd end = desk_.Tavlet()->WaitEnd(15000);
    ASSERT_TRUE(end.Ended) << "the program did not end";
    EXPECT_TRUE(end.Exited) << "signal " << end.Signal;
    EXPECT_EQ(end.Code, 1);

    // The reporter: product, settings key, report, and what the program was busy with.
    ASSERT_TRUE(TavletDesktop::WaitUntil([&] { return fs::exists(record_); }, 10000));
    const std::string report = reports_ + "Error - tavlet.txt";
    const std::vector<std::string> args = Lines(ReadFile(record_));
    ASSERT_GE(args.size(), 3u) << ReadFile(record_);
    EXPECT_EQ(args[1], "[Software\\Penwright Software Solutions\\Tavlets 3]");
    EXPECT_EQ(args[2], "[" + report + "]");
    if (args.size() == 3) {
        EXPECT_EQ(args[0], "[Tavlets]");
    } else {
        ASSERT_EQ(args.size(), 4u) << ReadFile(record_);
        EXPECT_EQ(args[0], "[Tavlets ]");
        EXPECT_TRUE(args[3].starts_with("[ ") && args[3].size() > 3) << args[3];
    }

    // The report's lines in their order.
    const std::vector<std::string> lines = Lines(ReadFile(report));
    ASSERT_GE(lines.size(), 16u) << ReadFile(report);
    EXPECT_EQ(lines[0], program_);
    EXPECT_EQ(lines[1], "/HIDE /F " + file_ + " ");
    EXPECT_EQ(lines[2], "");
    EXPECT_FALSE(lines[3].empty()); // date and time
    EXPECT_EQ(lines[4], "3.0.0.0");
    EXPECT_TRUE(lines[5].starts_with("Linux ")) << lines[5];
    EXPECT_FALSE(lines[6].empty()); // the system's name
    for (int i : {7, 8, 9}) {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex("[1-9][0-9]*"))) << lines[i];
    }
    EXPECT_EQ(lines[10], "");
    EXPECT_TRUE(lines[11].ends_with("EAccessViolation")) << lines[11];
    EXPECT_EQ(lines[12], "This is an intentionally generated crash. This is a test.");
    EXPECT_TRUE(std::regex_match(lines[13], std::regex("0x[0-9A-F]{8}"))) << lines[13];
    EXPECT_EQ(lines[14], "");
    EXPECT_FALSE(lines[15].empty()); // the call stack
    struct stat info {};
    ASSERT_EQ(::stat(report.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "the report is readable by others";

    // The debug log followed the crash, and holds no secret; nor does any
    // other file the program wrote.
    const std::string log = (desk_.Home() / "Documents/TavletsDebug.log").string();
    EXPECT_NE(ReadFile(log).find("Start: appEventsException"), std::string::npos) << ReadFile(log);
    const std::vector<fs::path> written = FilesWritten();
    for (const std::string& must : {report, log, (desk_.Home() / "user.reg").string()}) {
        EXPECT_NE(std::find(written.begin(), written.end(), fs::path(must)), written.end()) << must;
    }
    for (const fs::path& path : written) {
        const std::string text = ReadFile(path.string());
        EXPECT_EQ(text.find(kTavletSecret), std::string::npos) << path;
        EXPECT_EQ(text.find(kTypedSecret), std::string::npos) << path;
        EXPECT_EQ(text.find(kClipboardSecret), std::string::npos) << path;
        EXPECT_EQ(text.find("pw" + kTypedSecret.substr(0, 4)), std::string::npos) << path;
    }

    // Nothing of the open file was lost: it opens and its tavlet expands.
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    desk_.Keyboard().Focus(target.WindowId());
    desk_.Type(" //pw");
    EXPECT_TRUE(
        target.WaitFor("a" + kTavletSecret + " " + kTypedSecret + " " + kTavletSecret, 5000))
        << target.Text();
}

// Where the user leaves the diagnostics window is where it opens next time.
TEST_F(CrashOnX, TheDiagnosticsWindowComesBackWhereItWasLeft) {
    ASSERT_TRUE(desk_.Add(file_, "pw", kTavletSecret));
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    const std::string title = "Tavlets Program Information";
    const auto open = [&] {
        ChildProcess show({program_, "/SHOW"});
        EXPECT_EQ(show.Wait(5000), 0);
        ASSERT_TRUE(TavletDesktop::WaitUntil(
            [&] { return desk_.FocusedWindowTitle() == "Tavlets"; }, 10000))
            << desk_.FocusedWindowTitle();
        ASSERT_NO_FATAL_FAILURE(PressDiagnosticsHotKey());
        ASSERT_TRUE(
            TavletDesktop::WaitUntil([&] { return desk_.FocusedWindowTitle() == title; }, 10000))
            << desk_.FocusedWindowTitle();
    };
    const auto position = [&] {
        return Capture("xdotool search --name '^" + title +
                       "$' getwindowgeometry | sed -n 's/.*Position: \\([0-9]*,[0-9]*\\).*/\\1/p'");
    };
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string first = position();
    ASSERT_FALSE(first.empty());
    // Moved by the user (the window manager's frame shifts what is reported).
    ASSERT_EQ(std::system(("xdotool search --name '^" + title + "$' windowmove 321 234").c_str()),
              0);
    ASSERT_TRUE(TavletDesktop::WaitUntil([&] { return position() != first; }, 5000)) << first;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string moved = position();
    desk_.Keyboard().Tap("Escape");
    ASSERT_TRUE(
        TavletDesktop::WaitUntil([&] { return desk_.FocusedWindowTitle() != title; }, 5000));

    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(TavletDesktop::WaitUntil([&] { return position() == moved; }, 3000))
        << position() << " instead of " << moved << " (first shown at " << first << ")";
    desk_.Keyboard().Tap("Escape");
}

} // namespace

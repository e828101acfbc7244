// Date and time fields, key commands and a pause, played by the real main
// program into a terminal (xterm running cat) and a GTK 3 editor (mousepad).
// In the terminal the keys arrive as the bytes a terminal sends for them (an
// arrow key as its escape sequence); in the editor they do their work.

#include "AppWindow.h"
#include "RealAppsTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

using namespace tavlets::testing;
using Kind = AppWindow::Kind;

namespace {

std::string Now(const char* format) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    return std::string(buf, std::strftime(buf, sizeof buf, format, &local));
}

class SpecialKeys : public RealAppsTest, public ::testing::WithParamInterface<Kind> {};

// A date, a Tab, a time, a line break, two arrow keys with characters
// between them, and a pause of 400 ms before the last characters.
TEST_P(SpecialKeys, DateTimeTabEnterArrowsAndAPause) {
    ASSERT_TRUE(desk_.Add(file_, "stamp",
                          "<YYYY-MM-DD{YF000}><TAB><hh:mm{Y}>\r\nab<ARROW LEFT>X<IMSD:400>Y"
                          "<ARROW RIGHT>!"));
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    AppWindow app(desk_, GetParam(), "stamp");
    ASSERT_TRUE(app.Ready()) << desk_.FocusedWindowTitle();

    const std::string stampBefore = Now("%Y-%m-%d\t%H:%M");
    desk_.Type("stamp", 20);
    const auto trigger = std::chrono::steady_clock::now();
    desk_.Keyboard().Hold("space", 20);
    ASSERT_TRUE(desk_.WaitQuiet());
    const auto took = std::chrono::steady_clock::now() - trigger;
    const std::string stampAfter = Now("%Y-%m-%d\t%H:%M");
    EXPECT_GE(took, std::chrono::milliseconds(400)) << "the pause was not kept";

    // The terminal's cat gets the arrow keys as escape sequences and Enter
    // as a line feed; the editor moves its caret.
    const std::string tail = GetParam() == Kind::Xterm ? "\nab\x1b[DXY\x1b[C! " : "\naXYb! ";
    std::string text;
    EXPECT_TRUE(app.WaitUntil(
        [&](const std::string& t) { return t == stampBefore + tail || t == stampAfter + tail; },
        8000, &text))
        << "got  \"" << text << "\"\nwant \"" << stampAfter + tail << '"';
}

INSTANTIATE_TEST_SUITE_P(Apps, SpecialKeys, ::testing::Values(Kind::Xterm, Kind::Mousepad),
                         [](const auto& p) { return std::string(AppWindow::Name(p.param)); });

} // namespace

// The hint of suffix mode on a desktop with a window manager: it shows above
// the window the user types in while an abbreviation is typed, leaves the
// keyboard focus where it was, and is gone once the suffix key expands it.

#include "AppWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tavlets::testing;

namespace {

// The place in the root window's stacking order (bottom first) of the
// top-level window that is, or holds, a window titled title; -1 when none.
int StackingPlace(const std::string& title) {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        return -1;
    }
    std::function<bool(Window)> holds = [&](Window w) {
        char* name = nullptr;
        const bool titled = XFetchName(d, w, &name) && name && title == name;
        XFree(name);
        if (titled) {
            return true;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) {
            return false;
        }
        const std::vector<Window> below(children, children + count);
        XFree(children);
        for (Window child : below) {
            if (holds(child)) {
                return true;
            }
        }
        return false;
    };
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int place = -1;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && place < 0; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(d, children[i], &attributes) &&
                attributes.map_state == IsViewable && holds(children[i])) {
                place = int(i);
            }
        }
        XFree(children);
    }
    XCloseDisplay(d);
    return place;
}

class SuffixHint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk_.Running());
        wm_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
        ASSERT_TRUE(WaitForWindowManager(10000));
        ASSERT_TRUE(desk_.Set("Use Suffix", "1"));
        ASSERT_TRUE(desk_.Set("Retype", "1"));
        ASSERT_TRUE(desk_.Set("Use Hint", "1"));
    }

    TavletDesktop desk_;
    std::unique_ptr<ChildProcess> wm_;
    const std::string file_ = (desk_.Home() / "mine.tvx").string();
};

TEST_F(SuffixHint, ShowsAboveTheTargetWithoutTakingTheFocusAndGoesWithTheExpansion) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "best regards"));
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    AppWindow app(desk_, AppWindow::Kind::Qt, "hint");
    ASSERT_TRUE(app.Ready());
    const std::string focused = desk_.FocusedWindowTitle();
    ASSERT_FALSE(focused.empty());
    const int pid = desk_.Tavlet()->Pid();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        desk_.Type("sig", 40);
        ASSERT_TRUE(TavletDesktop::WaitUntil(
            [&] { return desk_.ProcessShowsWindow(pid, "Tavlets Hint"); }, 5000));
        EXPECT_GT(StackingPlace("Tavlets Hint"), StackingPlace(focused));
        EXPECT_EQ(desk_.FocusedWindowTitle(), focused);

        desk_.Type(" ", 40);
        const std::string want = round == 0 ? "best regards " : "best regards best regards ";
        EXPECT_TRUE(app.WaitFor(want)) << app.Text();
        EXPECT_TRUE(TavletDesktop::WaitUntil(
            [&] { return !desk_.ProcessShowsWindow(pid, "Tavlets Hint"); }, 5000));
        EXPECT_EQ(desk_.FocusedWindowTitle(), focused);
        ASSERT_TRUE(desk_.WaitQuiet());
    }
}

} // namespace

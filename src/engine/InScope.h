#pragma once
// Window scope: whether a tavlet may fire in the window the user types into.

#include "common/TMemRec.h"
#include "platform/ForegroundWindow.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavlets::engine {

// Whether rec may fire while a window titled windowTitle (ANSI) is in front.
// A global tavlet fires everywhere; otherwise only entries marked "must be on
// top" count, exact ones comparing the whole title and the others looking for
// their text in it, both ignoring case. An empty title admits no entry.
bool InScope(const TMemRec& rec, std::string_view windowTitle);

// The scope test of one search: asks for the foreground window's title only
// when a tavlet that is not global needs it, and then only once.
class TScopeTest {
public:
    explicit TScopeTest(platform::ForegroundWindow& window) : window_(&window) {}
    // For a fixed title (tests, the command-line tool).
    explicit TScopeTest(std::string title) : title_(std::move(title)) {}

    bool Admits(const TMemRec& rec);

private:
    platform::ForegroundWindow* window_ = nullptr;
    std::optional<std::string> title_;
};

} // namespace tavlets::engine

#pragma once
// The desktop's visible top-level windows, for choosing a window by its title.

#include <string>
#include <vector>

namespace tavlets::platform {

class WindowList {
public:
    virtual ~WindowList() = default;

    // The titles (UTF-8) of the visible top-level windows that have one, in
    // no particular order; the same title may come more than once.
    virtual std::vector<std::string> VisibleTitles() = 0;
};

} // namespace tavlets::platform

#pragma once
// A WindowList for tests: the titles the test sets.

#include "platform/WindowList.h"

namespace tavlets::fake {

class FakeWindowList : public platform::WindowList {
public:
    std::vector<std::string> titles;

    std::vector<std::string> VisibleTitles() override {
        ++queries;
        return titles;
    }
    int queries = 0;
};

} // namespace tavlets::fake

#pragma once
// A ForegroundWindow for tests: the test says which window is in front.

#include "platform/ForegroundWindow.h"

namespace tavlets::fake {

class FakeForegroundWindow : public platform::ForegroundWindow {
public:
    platform::WindowHandle Handle() override { return handle_; }
    std::string Title() override {
        ++titleQueries_;
        return title_;
    }

    std::string ClassName() override { return class_; }

    void SetClass(std::string className) { class_ = std::move(className); }
    void Set(platform::WindowHandle handle, std::string title) {
        handle_ = handle;
        title_ = std::move(title);
    }
    int TitleQueries() const { return titleQueries_; }

private:
    platform::WindowHandle handle_ = 1;
    std::string title_;
    std::string class_;
    int titleQueries_ = 0;
};

} // namespace tavlets::fake

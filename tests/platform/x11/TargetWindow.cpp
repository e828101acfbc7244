#include "TargetWindow.h"

#include <cstdlib>
#include <filesystem>

#ifndef TAVLETS_TYPING_TARGET
#error "TAVLETS_TYPING_TARGET must name the typing target program"
#endif

namespace tavlets::testing {

TargetWindow::TargetWindow(const std::string& title) {
    char pattern[] = "/tmp/tavlets-target-XXXXXX";
    dir_ = mkdtemp(pattern) ? pattern : "/tmp";
    path_ = dir_ + "/typed.txt";
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{TAVLETS_TYPING_TARGET, path_, title});
    ready_ = WaitForFile(path_ + ".ready", 10000);
}

TargetWindow::~TargetWindow() {
    process_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

} // namespace tavlets::testing

#include "TargetWindow.h"

#include <cstdlib>
#include <filesystem>

#ifndef TAVLETS_TYPING_TARGET
#error "TAVLETS_TYPING_TARGET must name the typing target program"
#endif

namespace tavlets::testing {

TargetWindow::TargetWindow(const std::string& title, bool wmNameOnly) {
    char pattern[] = "/tmp/tavlets-target-XXXXXX";
    dir_ = mkdtemp(pattern) ? pattern : "/tmp";
    path_ = dir_ + "/typed.txt";
    std::vector<std::string> argv{TAVLETS_TYPING_TARGET, path_, title};
    if (wmNameOnly) {
        argv.push_back("--wm-name-only");
    }
    process_ = std::make_unique<ChildProcess>(argv);
    ready_ = WaitForFile(path_ + ".ready", 10000);
}

TargetWindow::~TargetWindow() {
    process_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

} // namespace tavlets::testing

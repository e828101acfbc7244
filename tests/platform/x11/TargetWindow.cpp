#include "TargetWindow.h"

#include <cstdlib>
#include <filesystem>

#ifndef TAVLETS_TYPING_TARGET
#error "TAVLETS_TYPING_TARGET must name the typing target program"
#endif

namespace tavlets::testing {

namespace {

std::string MakeDirectory() {
    char pattern[] = "/tmp/tavlets-target-XXXXXX";
    return mkdtemp(pattern) ? pattern : "/tmp";
}

} // namespace

TargetWindow::TargetWindow(const std::string& title, bool wmNameOnly)
    : dir_(MakeDirectory()), path_(dir_ + "/typed.txt") {
    std::vector<std::string> argv{TAVLETS_TYPING_TARGET, path_, title};
    if (wmNameOnly) {
        argv.push_back("--wm-name-only");
    }
    Start(argv);
}

TargetWindow::TargetWindow(const Program& program, const std::string& title)
    : dir_(MakeDirectory()), path_(dir_ + "/typed.txt") {
    Start({program.Path, path_, title});
}

void TargetWindow::Start(const std::vector<std::string>& argv) {
    process_ = std::make_unique<ChildProcess>(argv);
    ready_ = WaitForFile(path_ + ".ready", 10000) && WaitForFile(path_, 1000);
}

unsigned long TargetWindow::WindowId() const {
    return std::strtoul(ReadFile(path_ + ".ready").c_str(), nullptr, 10);
}

TargetWindow::~TargetWindow() {
    process_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

} // namespace tavlets::testing

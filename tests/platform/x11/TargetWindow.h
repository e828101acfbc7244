#pragma once
// The typing target program, started for one test, with its output file.

#include "XvfbServer.h"

#include <memory>
#include <string>

namespace tavlets::testing {

class TargetWindow {
public:
    explicit TargetWindow(const std::string& title = "Typing Target", bool wmNameOnly = false);
    // Another typing program that takes the same arguments (OUTPUT-FILE TITLE).
    struct Program {
        std::string Path;
    };
    TargetWindow(const Program& program, const std::string& title);
    ~TargetWindow();
    bool Ready() const { return ready_; }
    std::string Text() const { return ReadFile(path_); }
    const std::string& Path() const { return path_; }
    // The window's X11 id, as the program wrote it once it had the focus.
    unsigned long WindowId() const;
    // Waits until the target holds exactly want (UTF-8).
    bool WaitFor(const std::string& want, int timeoutMs = 5000) const {
        return WaitForFileContent(path_, want, timeoutMs);
    }

private:
    void Start(const std::vector<std::string>& argv);

    std::string dir_;
    std::string path_;
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
};

} // namespace tavlets::testing

#pragma once
// A private X server for one test program: Xvfb on a free display number
// (it picks one and tells us through -displayfd), stopped at the end.

#include <string>
#include <sys/types.h>
#include <vector>

namespace tavlets::testing {

class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return pid_ > 0 && !display_.empty(); }
    // ":N"; also set as DISPLAY for this process and the programs it starts.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A program started for a test, ended (SIGTERM, then SIGKILL) when this goes.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Waits for the program to end; its exit code (-1 when it did not end or failed).
    int Wait(int timeoutMs);
    // The process id; -1 once it has ended and been waited for.
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Another client locks the keyboard group, as a layout switcher does.
bool LockKeyboardGroup(int group);

// Runs a program to its end; its exit code.
int RunProgram(const std::vector<std::string>& argv);

// Reads a whole file; empty when it is missing.
std::string ReadFile(const std::string& path);

// Polls until the file holds want (true) or the time runs out (false).
bool WaitForFileContent(const std::string& path, const std::string& want, int timeoutMs);
bool WaitForFile(const std::string& path, int timeoutMs);

// Waits until a window manager puts new windows into frames: a window mapped
// while it is still starting may never be shown.
bool WaitForWindowManager(int timeoutMs);

} // namespace tavlets::testing

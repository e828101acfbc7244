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
    // Ends the server at once with signal, as when it crashes, and waits for it.
    void Kill(int signal);

private:
    pid_t pid_ = -1;
    std::string display_;
};

// How a program ended: its exit code, or the signal that ended it.
struct ProgramEnd {
    bool Ended = false;  // false: still running when the wait ran out
    bool Exited = false; // it returned from main or called exit
    int Code = -1;       // its exit code when Exited
    int Signal = 0;      // the signal that ended it otherwise
    bool CoreDumped = false;
};

// A program started for a test, ended (SIGTERM, then SIGKILL) when this goes.
class ChildProcess {
public:
    // errorFile: the program's standard error goes there (empty: to the test's).
    explicit ChildProcess(const std::vector<std::string>& argv, const std::string& errorFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Waits for the program to end; its exit code (-1 when it did not end or failed).
    int Wait(int timeoutMs);
    // Waits for the program to end and says how it ended.
    ProgramEnd WaitEnd(int timeoutMs);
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

#include "XvfbServer.h"

#include <X11/XKBlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavlets::testing {

namespace {

pid_t Spawn(const std::vector<std::string>& argv, int keepFd = -1,
            const std::string& errorFile = {}) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // A test that dies takes its servers with it, and they hold none of the
        // test's descriptors: a build lock held by the test runner must not
        // outlive it in an orphaned Xvfb.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        if (keepFd >= 3) {
            close_range(3, static_cast<unsigned>(keepFd) - 1, 0);
            close_range(static_cast<unsigned>(keepFd) + 1, ~0u, 0);
        } else {
            close_range(3, ~0u, 0);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        if (keepFd < 0) {
            // The programs' chatter stays out of the test output.
            freopen("/dev/null", "w", stdout);
        }
        if (!errorFile.empty()) {
            freopen(errorFile.c_str(), "w", stderr);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

bool WaitPid(pid_t pid, int timeoutMs, int* status) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        const pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid) {
            return true;
        }
        if (r < 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void Stop(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    int status = 0;
    kill(pid, SIGTERM);
    if (!WaitPid(pid, 3000, &status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

} // namespace

XvfbServer::XvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten", "tcp",
                  "-screen", "0", "1024x768x24"},
                 fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        Stop(pid_);
        pid_ = -1;
        return;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
}

XvfbServer::~XvfbServer() {
    Stop(pid_);
}

void XvfbServer::Kill(int signal) {
    if (pid_ <= 0) {
        return;
    }
    int status = 0;
    kill(pid_, signal);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& errorFile)
    : pid_(Spawn(argv, -1, errorFile)) {}

ChildProcess::~ChildProcess() {
    Stop(pid_);
}

int ChildProcess::Wait(int timeoutMs) {
    int status = 0;
    if (pid_ <= 0 || !WaitPid(pid_, timeoutMs, &status)) {
        return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramEnd ChildProcess::WaitEnd(int timeoutMs) {
    int status = 0;
    if (pid_ <= 0 || !WaitPid(pid_, timeoutMs, &status)) {
        return {};
    }
    pid_ = -1;
    ProgramEnd end;
    end.Ended = true;
    end.Exited = WIFEXITED(status);
    end.Code = end.Exited ? WEXITSTATUS(status) : -1;
    end.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    end.CoreDumped = WIFSIGNALED(status) && WCOREDUMP(status);
    return end;
}

bool LockKeyboardGroup(int group) {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        return false;
    }
    const bool ok = XkbLockGroup(d, XkbUseCoreKbd, unsigned(group));
    XSync(d, False);
    XCloseDisplay(d);
    return ok;
}

int RunProgram(const std::vector<std::string>& argv) {
    ChildProcess child(argv);
    return child.Wait(20000);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WaitForFileContent(const std::string& path, const std::string& want, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        if (ReadFile(path) == want) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool WaitForFile(const std::string& path, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        if (access(path.c_str(), F_OK) == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool WaitForWindowManager(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        return false;
    }
    // A window manager announces itself before it takes new windows: a probe
    // window is mapped, again and again, until one is put into a frame.
    bool framed = false;
    while (!framed && std::chrono::steady_clock::now() < end) {
        const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        XSelectInput(d, probe, StructureNotifyMask);
        XMapWindow(d, probe);
        XFlush(d);
        const auto probeEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (!framed && std::chrono::steady_clock::now() < probeEnd) {
            XEvent ev;
            if (XCheckTypedWindowEvent(d, probe, ReparentNotify, &ev)) {
                framed = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        XDestroyWindow(d, probe);
        XSync(d, False);
    }
    XCloseDisplay(d);
    return framed;
}

} // namespace tavlets::testing

#include "TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavlets::platform {

namespace {

constexpr int Caught[] = {SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; -1 while nobody catches.
std::atomic<int> WriteEnd{-1};

// Async-signal-safe only: write, and errno kept as the interrupted code had it.
void OnSignal(int signal) {
    const int saved = errno;
    const int fd = WriteEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

std::unique_ptr<TerminationSignals> TerminationSignals::Catch(std::string* error) {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error) {
            *error = std::string("cannot make the signal pipe: ") + std::strerror(errno);
        }
        return nullptr;
    }
    int expected = -1;
    if (!WriteEnd.compare_exchange_strong(expected, fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        if (error) {
            *error = "the termination signals are caught already";
        }
        return nullptr;
    }
    std::unique_ptr<TerminationSignals> signals(new TerminationSignals(fds[0], fds[1]));
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts go on; the pipe tells the rest.
    action.sa_flags = SA_RESTART;
    for (int signal : Caught) {
        ::sigaction(signal, &action, nullptr);
    }
    return signals;
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : Caught) {
        ::sigaction(signal, &action, nullptr);
    }
    WriteEnd.store(-1);
    ::close(readFd_);
    ::close(writeFd_);
}

int TerminationSignals::Take() {
    unsigned char byte = 0;
    return ::read(readFd_, &byte, 1) == 1 ? byte : 0;
}

} // namespace tavlets::platform

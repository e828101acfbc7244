#pragma once
// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP), turned
// into bytes on a pipe that the event loop watches, so that the program ends
// in its own time and order rather than inside a signal handler. The handler
// only writes the signal's number to the pipe (the self-pipe pattern); the
// write end does not block, so signals that nobody reads yet are dropped
// once the pipe is full rather than stalling the program.

#include <memory>
#include <string>

namespace tavlets::platform {

class TerminationSignals {
public:
    // Catches the three signals; nothing (reason in error) when the pipe
    // cannot be made. One at a time per process.
    static std::unique_ptr<TerminationSignals> Catch(std::string* error = nullptr);
    // Gives the signals their default action back and closes the pipe.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Readable while a caught signal waits to be taken.
    int FileDescriptor() const { return readFd_; }
    // The next signal caught; 0 when none waits.
    int Take();

private:
    TerminationSignals(int readFd, int writeFd) : readFd_(readFd), writeFd_(writeFd) {}

    int readFd_;
    int writeFd_;
};

} // namespace tavlets::platform

// The signals that end the program arrive as bytes on a pipe.

#include "platform/posix/TerminationSignals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <poll.h>

using tavlets::platform::TerminationSignals;

namespace {

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

} // namespace

TEST(TerminationSignals, EachSignalArrivesOnThePipeInOrder) {
    auto signals = TerminationSignals::Catch();
    ASSERT_TRUE(signals);
    EXPECT_FALSE(Readable(signals->FileDescriptor()));
    EXPECT_EQ(signals->Take(), 0);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::raise(signal); // the process goes on: the handler only notes it
    }
    EXPECT_TRUE(Readable(signals->FileDescriptor()));
    EXPECT_EQ(signals->Take(), SIGTERM);
    EXPECT_EQ(signals->Take(), SIGINT);
    EXPECT_EQ(signals->Take(), SIGHUP);
    EXPECT_EQ(signals->Take(), 0);
    EXPECT_FALSE(Readable(signals->FileDescriptor()));
}

// The handler runs in the middle of any code: it must not change errno
// under it, nor block when nobody reads the pipe.
TEST(TerminationSignals, TheHandlerKeepsErrnoAndNeverBlocks) {
    auto signals = TerminationSignals::Catch();
    ASSERT_TRUE(signals);
    // Far more than a pipe holds: a blocking write would hang here.
    for (int i = 0; i < 200000; ++i) {
        errno = ERANGE;
        ::raise(SIGHUP);
        ASSERT_EQ(errno, ERANGE) << "after " << i << " signals";
    }
    EXPECT_EQ(signals->Take(), SIGHUP);
}

TEST(TerminationSignals, OnlyOneCatcherAtATimeAndTheDefaultsComeBack) {
    std::string error;
    auto first = TerminationSignals::Catch();
    ASSERT_TRUE(first);
    EXPECT_FALSE(TerminationSignals::Catch(&error));
    EXPECT_FALSE(error.empty());
    first.reset();
    struct sigaction now = {};
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
    EXPECT_TRUE(TerminationSignals::Catch());
}

// The hook's shared record across processes: one live owner at a time, a
// record left by a killed owner started afresh by the next, and the name
// removed by its owner only.

#include "platform/x11/PosixSharedHookMemory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavlets::platform;
using namespace tavlets::platform::x11;

namespace {

using Mode = PosixSharedHookMemory::Mode;

bool NameExists(const std::string& name) {
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

// Marks a record as a program in the middle of a key wait would leave it.
void MarkBusy(HookSharedArea& area) {
    area.Record.hMain = 77;
    area.Record.hKey = 88;
    StoreFlag(area.Record.InUse, 1);
    StoreFlag(area.Record.WaitForKey, 1);
    StoreFlag(area.Record.ProcessKey, 0);
    area.EndKeycode.store(200);
    area.Injected.Push({30, true, false, MonotonicMs()});
}

// Another process that owns the record until it is killed.
class OwnerProcess {
public:
    explicit OwnerProcess(const std::string& name) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            auto shared = PosixSharedHookMemory::Open(Mode::Create, nullptr, name);
            const char ok = shared && shared->Owner() ? 1 : 0;
            if (ok) {
                MarkBusy(shared->Area());
            }
            [[maybe_unused]] const auto n = write(fds[1], &ok, 1);
            for (;;) {
                pause();
            }
        }
        close(fds[1]);
        char ok = 0;
        owns_ = read(fds[0], &ok, 1) == 1 && ok == 1;
        close(fds[0]);
    }
    ~OwnerProcess() { Kill(); }
    bool Owns() const { return owns_; }
    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool owns_ = false;
};

class SharedHookRecord : public ::testing::Test {
protected:
    void TearDown() override { PosixSharedHookMemory::Unlink(name_); }
    const std::string name_ = "/tv03mpas-test-" + std::to_string(getpid());
};

TEST_F(SharedHookRecord, ARecordLeftByAKilledOwnerStartsAfreshForTheNext) {
    OwnerProcess killed(name_);
    ASSERT_TRUE(killed.Owns());
    auto watcher = PosixSharedHookMemory::Open(Mode::OpenExisting, nullptr, name_);
    ASSERT_TRUE(watcher);
    EXPECT_FALSE(watcher->Owner());
    killed.Kill();
    ASSERT_TRUE(NameExists(name_)) << "a killed owner cannot remove its record";
    ASSERT_EQ(watcher->Data().WaitForKey, 1);

    std::string error;
    auto next = PosixSharedHookMemory::Open(Mode::Create, &error, name_);
    ASSERT_TRUE(next) << error;
    EXPECT_TRUE(next->Owner());
    // The same object, taken over: whoever watches it sees the new state.
    for (HookSharedArea* area : {&next->Area(), &watcher->Area()}) {
        const TSharedHookData& rec = area->Record;
        EXPECT_EQ(rec.hMain, 0u);
        EXPECT_EQ(rec.hKey, 0u);
        EXPECT_EQ(rec.InUse, 0);
        EXPECT_EQ(rec.WaitForKey, 0);
        EXPECT_EQ(rec.ProcessKey, 1);
        EXPECT_EQ(area->EndKeycode.load(), 0u);
        EXPECT_TRUE(area->Injected.Empty());
    }
}

TEST_F(SharedHookRecord, ALiveOwnersRecordIsLeftAsItIs) {
    OwnerProcess owner(name_);
    ASSERT_TRUE(owner.Owns());
    {
        std::string error;
        auto second = PosixSharedHookMemory::Open(Mode::Create, &error, name_);
        ASSERT_TRUE(second) << error;
        EXPECT_FALSE(second->Owner());
        EXPECT_EQ(second->Data().hMain, 77u);
        EXPECT_EQ(second->Data().WaitForKey, 1);
        EXPECT_FALSE(second->Area().Injected.Empty());
    }
    EXPECT_TRUE(NameExists(name_)) << "only the owner removes the name";
}

TEST_F(SharedHookRecord, TheOwnerRemovesTheNameWhenItCloses) {
    std::string error;
    auto owner = PosixSharedHookMemory::Open(Mode::Create, &error, name_);
    ASSERT_TRUE(owner) << error;
    EXPECT_TRUE(owner->Owner());
    auto reader = PosixSharedHookMemory::Open(Mode::OpenExisting, &error, name_);
    ASSERT_TRUE(reader) << error;
    reader.reset();
    EXPECT_TRUE(NameExists(name_));
    owner.reset();
    EXPECT_FALSE(NameExists(name_));
    EXPECT_FALSE(PosixSharedHookMemory::Open(Mode::OpenExisting, nullptr, name_));
}

} // namespace

namespace {

// An object of the record's name made before the program starts, as another
// user could: open to all, or owned by someone else.
class PlantedRecord : public SharedHookRecord {
protected:
    void Plant(mode_t mode, uid_t owner) {
        const int fd = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, sizeof(HookSharedArea)), 0);
        ASSERT_EQ(fchmod(fd, mode), 0);
        if (owner != geteuid()) {
            ASSERT_EQ(fchown(fd, owner, getegid()), 0) << "needs the right to give files away";
        }
        close(fd);
    }
};

} // namespace

TEST_F(PlantedRecord, ARecordNotTheUsersAloneIsNeverUsed) {
    const struct {
        mode_t mode;
        uid_t owner;
        const char* what;
    } cases[] = {
        {0666, geteuid(), "0666"},
        {0640, geteuid(), "0640"},
        {0600, geteuid() == 0 ? 65534u : geteuid(), "owner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner == geteuid() && c.mode == 0600) {
            continue; // another owner can be set only with the right to do so
        }
        PosixSharedHookMemory::Unlink(name_);
        Plant(c.mode, c.owner);
        for (Mode mode : {Mode::Create, Mode::OpenExisting}) {
            std::string error;
            EXPECT_FALSE(PosixSharedHookMemory::Open(mode, &error, name_));
            EXPECT_NE(error.find("is not this user's alone"), std::string::npos) << error;
            EXPECT_NE(error.find(name_), std::string::npos) << error;
        }
        EXPECT_TRUE(NameExists(name_)) << "someone else's object is left to them";
    }
}

TEST_F(SharedHookRecord, ANewRecordIsTheUsersAloneWhateverTheUmask) {
    const mode_t old = umask(0777);
    std::string error;
    auto owner = PosixSharedHookMemory::Open(Mode::Create, &error, name_);
    umask(old);
    ASSERT_TRUE(owner) << error;
    const int fd = shm_open(name_.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    close(fd);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
}

#include "PosixSharedHookMemory.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlets::platform::x11 {

std::string HookSharedObjectNameFor(const char* display) {
    std::string name = "/tv03mpas-" + std::to_string(getuid());
    if (display && *display) {
        std::string server = display;
        // ":1" and ":1.0" are the same server.
        if (const auto colon = server.rfind(':'); colon != std::string::npos) {
            if (const auto dot = server.find('.', colon); dot != std::string::npos) {
                server.erase(dot);
            }
        }
        name += '-';
        for (char c : server) {
            name += std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '_';
        }
    }
    return name;
}

std::string HookSharedObjectName() {
    // Fixed by the first call, so that the library (which makes the object
    // when it is loaded) and the program agree however DISPLAY changes later.
    static const std::string name = HookSharedObjectNameFor(std::getenv("DISPLAY"));
    return name;
}

namespace {

// Opens the object, making it when asked and it is missing. It is made only
// exclusively, never opened with O_CREAT over one that is there: whatever
// is found is the caller's to check. -1 with errno on failure.
int OpenObject(const std::string& name, bool create) {
    if (!create) {
        return shm_open(name.c_str(), O_RDWR, 0);
    }
    // It may go between the two opens (its owner ended): then make it again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            // The umask may have taken the user's own rights.
            if (fchmod(fd, 0600) != 0) {
                const int code = errno;
                close(fd);
                shm_unlink(name.c_str());
                errno = code;
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
        const int existing = shm_open(name.c_str(), O_RDWR, 0);
        if (existing >= 0 || errno != ENOENT) {
            return existing;
        }
    }
    return -1;
}

} // namespace

std::unique_ptr<PosixSharedHookMemory> PosixSharedHookMemory::Open(Mode mode, std::string* error,
                                                                   const std::string& name) {
    auto fail = [&](const char* what) -> std::unique_ptr<PosixSharedHookMemory> {
        if (error) {
            *error = std::string(what) + " " + name + ": " + std::strerror(errno);
        }
        return nullptr;
    };
    const int fd = OpenObject(name, mode == Mode::Create);
    if (fd < 0) {
        return fail("cannot open shared memory");
    }
    auto failClosing = [&](const char* what, int code) {
        close(fd);
        errno = code;
        return fail(what);
    };
    // The owner holds a lock on the object as long as it has it open; the
    // system drops the lock when the owner ends, killed or not. Whoever gets
    // the lock finds either a new object or one whose owner is gone.
    const bool owner = mode == Mode::Create && flock(fd, LOCK_EX | LOCK_NB) == 0;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return failClosing("cannot inspect shared memory", errno);
    }
    // The record carries the text being typed and flags that steer the hook:
    // one that is not this user's alone (another user made it first, or
    // opened it to others) is never used.
    if (st.st_uid != geteuid() || (st.st_mode & 07777) != 0600) {
        close(fd);
        if (error) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "%04o", unsigned(st.st_mode & 07777));
            *error = "the shared memory " + name + " is not this user's alone (owner " +
                     std::to_string(st.st_uid) + ", mode " + octal + "; it must be owner " +
                     std::to_string(geteuid()) + ", mode 0600), so it is not used: another " +
                     "user may have made it to read what is typed. Remove /dev/shm" + name +
                     " (its owner or the administrator can) and start Tavlets again.";
        }
        return nullptr;
    }
    if (st.st_size < off_t(sizeof(HookSharedArea))) {
        if (!owner) {
            return failClosing("shared memory too small:", EINVAL);
        }
        if (ftruncate(fd, sizeof(HookSharedArea)) != 0) {
            return failClosing("cannot size shared memory", errno);
        }
    }
    void* p = mmap(nullptr, sizeof(HookSharedArea), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        return failClosing("cannot map shared memory", errno);
    }
    auto* area = static_cast<HookSharedArea*>(p);
    if (owner) {
        // New, or left by an owner that did not end cleanly: flags such as
        // InUse or WaitForKey, window ids and the injected-key ring of a dead
        // process must not pass for this one's.
        new (area) HookSharedArea();
    } else {
        close(fd);
    }
    return std::unique_ptr<PosixSharedHookMemory>(
        new PosixSharedHookMemory(area, owner ? fd : -1, name));
}

PosixSharedHookMemory::~PosixSharedHookMemory() {
    if (ownerFd_ >= 0) {
        // The name goes while the lock is still held, so that it cannot take
        // along a new owner's object.
        shm_unlink(name_.c_str());
    }
    munmap(area_, sizeof(HookSharedArea));
    if (ownerFd_ >= 0) {
        close(ownerFd_);
    }
}

void PosixSharedHookMemory::Unlink(const std::string& name) {
    shm_unlink(name.c_str());
}

} // namespace tavlets::platform::x11

#include "PosixSharedHookMemory.h"

#include <cctype>
#include <cerrno>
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

std::unique_ptr<PosixSharedHookMemory> PosixSharedHookMemory::Open(Mode mode, std::string* error,
                                                                   const std::string& name) {
    auto fail = [&](const char* what) -> std::unique_ptr<PosixSharedHookMemory> {
        if (error) {
            *error = std::string(what) + " " + name + ": " + std::strerror(errno);
        }
        return nullptr;
    };
    const int flags = O_RDWR | (mode == Mode::Create ? O_CREAT : 0);
    const int fd = shm_open(name.c_str(), flags, 0600);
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

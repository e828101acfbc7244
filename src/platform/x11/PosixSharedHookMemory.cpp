#include "PosixSharedHookMemory.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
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
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return fail("cannot inspect shared memory");
    }
    const bool fresh = st.st_size == 0;
    if (st.st_size < off_t(sizeof(HookSharedArea))) {
        if (mode != Mode::Create || ftruncate(fd, sizeof(HookSharedArea)) != 0) {
            const int saved = errno ? errno : EINVAL;
            close(fd);
            errno = saved;
            return fail("shared memory too small:");
        }
    }
    void* p = mmap(nullptr, sizeof(HookSharedArea), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int saved = errno;
    close(fd);
    if (p == MAP_FAILED) {
        errno = saved;
        return fail("cannot map shared memory");
    }
    auto* area = static_cast<HookSharedArea*>(p);
    if (fresh) {
        new (area) HookSharedArea();
    }
    return std::unique_ptr<PosixSharedHookMemory>(new PosixSharedHookMemory(area));
}

PosixSharedHookMemory::~PosixSharedHookMemory() {
    munmap(area_, sizeof(HookSharedArea));
}

void PosixSharedHookMemory::Unlink(const std::string& name) {
    shm_unlink(name.c_str());
}

} // namespace tavlets::platform::x11

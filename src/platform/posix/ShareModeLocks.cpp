#include "ShareModeLocks.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>

namespace tavlets::platform {

namespace {

// One byte each, far past any data a file will hold.
constexpr off_t kBase = off_t(0x7FFFFFFF00000000LL);
constexpr off_t kAccessRead = kBase + 0;
constexpr off_t kAccessWrite = kBase + 1;
constexpr off_t kDenyRead = kBase + 2;
constexpr off_t kDenyWrite = kBase + 3;

struct flock Range(short type, off_t start) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = 1;
    return lock;
}

int Take(int fd, off_t start) {
    struct flock lock = Range(F_RDLCK, start);
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// True when another open file description holds a lock on the range.
bool HeldByOthers(int fd, off_t start) {
    struct flock lock = Range(F_WRLCK, start);
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        return false;
    }
    return lock.l_type != F_UNLCK;
}

void ReleaseAll(int fd) {
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kBase;
    lock.l_len = 4;
    ::fcntl(fd, F_OFD_SETLK, &lock);
}

} // namespace

int AcquireShareModeLocks(int fd, unsigned mode) {
    const unsigned access = mode & 0x3;
    const bool reads = access == fm::OpenRead || access == fm::OpenReadWrite;
    const bool writes = access == fm::OpenWrite || access == fm::OpenReadWrite;
    const unsigned share = mode & 0xF0;
    // Compatibility mode opens without sharing, as Windows maps it.
    const bool deniesRead =
        share == fm::ShareCompat || share == fm::ShareExclusive || share == fm::ShareDenyRead;
    const bool deniesWrite =
        share == fm::ShareCompat || share == fm::ShareExclusive || share == fm::ShareDenyWrite;

    // Take first, then look: of two opens racing for conflicting rights, at
    // least one sees the other; neither can miss it.
    const struct {
        bool wanted;
        off_t range;
    } mine[] = {{reads, kAccessRead},
                {writes, kAccessWrite},
                {deniesRead, kDenyRead},
                {deniesWrite, kDenyWrite}};
    for (const auto& m : mine) {
        if (m.wanted) {
            if (const int err = Take(fd, m.range); err != 0) {
                ReleaseAll(fd);
                // A file system without such locks: open as Linux does.
                return err == EINVAL || err == ENOLCK ? 0 : err;
            }
        }
    }
    const bool conflict = (reads && HeldByOthers(fd, kDenyRead)) ||
                          (writes && HeldByOthers(fd, kDenyWrite)) ||
                          (deniesRead && HeldByOthers(fd, kAccessRead)) ||
                          (deniesWrite && HeldByOthers(fd, kAccessWrite));
    if (conflict) {
        ReleaseAll(fd);
        return ErrorSharingViolation;
    }
    return 0;
}

} // namespace tavlets::platform

#include "PosixFileSystem.h"

#include "ShareModeLocks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavlets::platform {

namespace fs = std::filesystem;

std::string SystemErrorText(int code) {
    if (code == ErrorSharingViolation) {
        return "The process cannot access the file because it is being used by another process.";
    }
    char buffer[256];
    return strerror_r(code, buffer, sizeof buffer);
}

namespace {

FileError ErrorOf(int code) {
    return {code, SystemErrorText(code)};
}

// Opens path without waiting for a writer when it is a FIFO, and keeps the
// descriptor only for a file or a folder (whose reads then fail on their own):
// a pipe, a socket or a device put where a file is expected would hang the
// program or feed it without end. -1 with error otherwise.
int OpenFileOnly(const std::string& path, int flags, mode_t createMode, FileError& error) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, createMode);
    if (fd < 0) {
        error = ErrorOf(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = ErrorOf(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = {EINVAL, "It is a pipe, a socket or a device, not a file."};
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        error = ErrorOf(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

class PosixFile : public File {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override { ::close(fd_); }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        std::size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, n - done,
                                        static_cast<off_t>(offset + done));
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw FileIOError(errno, SystemErrorText(errno));
            }
            if (got == 0) {
                break;
            }
            done += std::size_t(got);
        }
        return done;
    }

    void WriteAt(std::uint64_t offset, const void* buffer, std::size_t n) override {
        std::size_t done = 0;
        while (done < n) {
            const ssize_t put = ::pwrite(fd_, static_cast<const char*>(buffer) + done, n - done,
                                         static_cast<off_t>(offset + done));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw FileIOError(errno, SystemErrorText(errno));
            }
            done += std::size_t(put);
        }
    }

    std::uint64_t Size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            throw FileIOError(errno, SystemErrorText(errno));
        }
        return std::uint64_t(st.st_size);
    }

    void Truncate(std::uint64_t size) override {
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
            throw FileIOError(errno, SystemErrorText(errno));
        }
    }

    void Sync() override {
        if (::fsync(fd_) != 0) {
            throw FileIOError(errno, SystemErrorText(errno));
        }
    }

private:
    int fd_;
};

class PosixFileLock : public FileLock {
public:
    explicit PosixFileLock(int fd) : fd_(fd) {}
    ~PosixFileLock() override { ::close(fd_); } // closing releases the lock
    PosixFileLock(const PosixFileLock&) = delete;
    PosixFileLock& operator=(const PosixFileLock&) = delete;

private:
    int fd_;
};

// Every descriptor is opened readable as well: the shared range locks need it.
std::unique_ptr<File> OpenWithShareMode(const std::string& path, int flags, unsigned mode,
                                        bool truncate, FileError& error) {
    const unsigned access = mode & 0x3;
    int accessFlags = access == fm::OpenRead ? O_RDONLY : O_RDWR;
    const int fd = OpenFileOnly(path, accessFlags | flags, 0666, error);
    if (fd < 0) {
        return nullptr;
    }
    const int lockError = AcquireShareModeLocks(fd, mode);
    if (lockError != 0) {
        ::close(fd);
        error = ErrorOf(lockError);
        return nullptr;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        error = ErrorOf(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixFile>(fd);
}

} // namespace

std::unique_ptr<File> PosixFileSystem::Open(const std::string& path, unsigned mode,
                                            FileError& error) {
    return OpenWithShareMode(path, 0, mode, false, error);
}

std::unique_ptr<File> PosixFileSystem::Create(const std::string& path, unsigned mode,
                                              FileError& error) {
    // Truncated only once the share mode is granted: a file another program
    // holds exclusively keeps its contents. Never through a symbolic link:
    // in a folder others can write to (a shared data folder, /tmp), one put
    // at the name would have us empty a file of the user's elsewhere.
    return OpenWithShareMode(path, O_CREAT | O_NOFOLLOW, mode | fm::OpenReadWrite, true, error);
}

std::unique_ptr<File> PosixFileSystem::CreateNew(const std::string& path, FileError& error,
                                                 Readers readers) {
    const bool owner = readers == Readers::OwnerOnly;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          owner ? 0600 : 0666);
    if (fd < 0) {
        error = ErrorOf(errno);
        return nullptr;
    }
    // The umask may take bits away from 0600 as well; the user keeps both.
    if (owner && ::fchmod(fd, 0600) != 0) {
        error = ErrorOf(errno);
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::make_unique<PosixFile>(fd);
}

bool PosixFileSystem::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool PosixFileSystem::IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::vector<FolderEntry>> PosixFileSystem::ListFolder(const std::string& path,
                                                                    FileError& error) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        error = {errno, std::strerror(errno)};
        return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat st {};
        FolderEntry entry{name, FolderEntry::Kind::Other};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.Type = S_ISREG(st.st_mode)   ? FolderEntry::Kind::File
                         : S_ISDIR(st.st_mode) ? FolderEntry::Kind::Folder
                                               : FolderEntry::Kind::Other;
        }
        entries.push_back(std::move(entry));
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        error = {readError, std::strerror(readError)};
        return std::nullopt;
    }
    return entries;
}

std::optional<std::int64_t> PosixFileSystem::ModTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool PosixFileSystem::SetModTime(const std::string& path, std::int64_t time, FileError& error) {
    const struct timespec times[2] = {{0, UTIME_OMIT},
                                      {time_t(time / 1000000000), long(time % 1000000000)}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        error = ErrorOf(errno);
        return false;
    }
    return true;
}

bool PosixFileSystem::CreateDirectories(const std::string& path, FileError& error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec && !IsDirectory(path)) {
        error = {ec.value(), ec.message()};
        return false;
    }
    return true;
}

bool PosixFileSystem::IsOwnFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool PosixFileSystem::CreatePrivateFolder(const std::string& pathText, FileError& error) {
    std::string path = pathText;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const std::string parent = fs::path(path).parent_path().string();
    if (!parent.empty() && !CreateDirectories(parent, error)) {
        return false;
    }
    const bool made = ::mkdir(path.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) {
        error = ErrorOf(errno);
        return false;
    }
    // Whatever is there now is looked at through a descriptor that does not
    // follow a link, so that what is checked is what is made private.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorOf(errno == ELOOP ? ENOTDIR : errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = ErrorOf(errno);
    } else if (st.st_uid != ::geteuid()) {
        error = {EPERM, "The folder belongs to another user."};
        ok = false;
    } else if (made) {
        // The umask may have taken the user's own rights.
        if (::fchmod(fd, 0700) != 0) {
            error = ErrorOf(errno);
            ok = false;
        }
    } else if ((st.st_mode & 077) != 0) {
        // Not ours to close: someone may have opened it on purpose.
        error = {EPERM, "The folder is open to other users."};
        ok = false;
    }
    ::close(fd);
    return ok;
}

// The copy is made whole and flushed under a temporary name beside the
// target, then takes the target's name in one rename: a copy cut short never
// leaves the target half written, and an existing target stays as it was.
bool PosixFileSystem::ShareAs(const std::string& path, const std::string& like, FileError& error) {
    struct stat st {};
    if (::stat(like.c_str(), &st) != 0) {
        error = ErrorOf(errno);
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorOf(errno);
        return false;
    }
    const bool ok = ::fchmod(fd, st.st_mode & 0777) == 0;
    if (!ok) {
        error = ErrorOf(errno);
    }
    ::close(fd);
    return ok;
}

bool PosixFileSystem::CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                               FileError& error) {
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        error = ErrorOf(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int code = !S_ISREG(st.st_mode) && st.st_mode != 0
                             ? (S_ISDIR(st.st_mode) ? EISDIR : EINVAL)
                             : errno;
        error = ErrorOf(code);
        ::close(source);
        return false;
    }
    if (failIfExists && ::access(to.c_str(), F_OK) == 0) {
        ::close(source);
        error = ErrorOf(EEXIST);
        return false;
    }
    std::string temp = to + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = ErrorOf(errno);
        ::close(source);
        return false;
    }
    ::fchmod(fd, st.st_mode & 07777);
    bool ok = true;
    try {
        PosixFile in(source);
        PosixFile out(::dup(fd));
        std::vector<char> buffer(1 << 20);
        for (std::uint64_t at = 0;;) {
            const std::size_t got = in.ReadAt(at, buffer.data(), buffer.size());
            if (got == 0) {
                break;
            }
            out.WriteAt(at, buffer.data(), got);
            at += got;
        }
        out.Sync();
    } catch (const FileIOError& e) {
        error = {e.Code(), e.what()};
        ok = false;
    }
    ::close(fd);
    // Without replacing: a target that came meanwhile is left alone. A file
    // system that cannot refuse to replace has had the look above.
    return RenameInAndFlushFolder(temp, ok, to, failIfExists, error);
}

bool PosixFileSystem::Remove(const std::string& path, FileError& error) {
    if (::unlink(path.c_str()) != 0) {
        error = ErrorOf(errno);
        return false;
    }
    return true;
}

bool PosixFileSystem::Rename(const std::string& from, const std::string& to, FileError& error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = ErrorOf(errno);
        return false;
    }
    return true;
}

bool PosixFileSystem::SyncFolder(const std::string& path, FileError& error) {
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorOf(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) {
        error = ErrorOf(errno);
    }
    ::close(fd);
    return ok;
}

std::optional<std::string> PosixFileSystem::ReadAll(const std::string& path, FileError& error) {
    const int fd = OpenFileOnly(path, O_RDONLY, 0, error);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = ErrorOf(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, std::size_t(got));
    }
    ::close(fd);
    return bytes;
}

bool PosixFileSystem::WriteAllAtomic(const std::string& path, const std::string& bytes,
                                     FileError& error, Readers readers) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = ErrorOf(errno);
        return false;
    }
    // mkstemp makes the file 0600; a usual file keeps the mode of the one it replaces.
    struct stat st {};
    const mode_t mode = readers == Readers::OwnerOnly    ? 0600
                        : ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777)
                                                         : 0644;
    ::fchmod(fd, mode);
    bool ok = true;
    try {
        PosixFile file(::dup(fd));
        file.WriteAt(0, bytes.data(), bytes.size());
        file.Sync();
    } catch (const FileIOError& e) {
        error = {e.Code(), e.what()};
        ok = false;
    }
    ::close(fd);
    return RenameInAndFlushFolder(temp, ok, path, false, error);
}

// The rename lives in the folder: until the folder is flushed, a power loss
// may bring the old file back. A file system that cannot flush a folder
// (EINVAL, ENOTSUP) keeps it as well as it can. A file system that cannot
// refuse to replace (EINVAL for noReplace) replaces.
bool PosixFileSystem::RenameInAndFlushFolder(const std::string& temp, bool written,
                                             const std::string& to, bool noReplace,
                                             FileError& error) {
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    int renamed = noReplace
                      ? ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE)
                      : ::rename(temp.c_str(), to.c_str());
    if (renamed != 0 && noReplace && errno == EINVAL) {
        renamed = ::rename(temp.c_str(), to.c_str());
    }
    if (renamed != 0) {
        error = ErrorOf(errno);
        ::unlink(temp.c_str());
        return false;
    }
    FileError folderError;
    if (!SyncFolder(fs::path(to).parent_path().string(), folderError) &&
        folderError.code != EINVAL && folderError.code != ENOTSUP) {
        error = folderError;
        return false;
    }
    return true;
}

std::unique_ptr<FileLock> PosixFileSystem::LockExclusive(const std::string& path,
                                                         FileError& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = ErrorOf(errno);
        return nullptr;
    }
    ::fchmod(fd, 0600); // also one left open to others by an earlier version
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            error = ErrorOf(errno);
            ::close(fd);
            return nullptr;
        }
    }
    return std::make_unique<PosixFileLock>(fd);
}

FileSystem& RealFileSystem() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

} // namespace tavlets::platform

#pragma once
// The one small file interface of the store and the settings: open with a share
// mode, read, write, size, time, lock. Tests put a fault-injecting double in
// front of the real one to fail the Nth operation.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavlets::platform {

// Open modes, with the numbers the data files' users pass: access in the low
// bits, sharing in the high nibble.
namespace fm {
inline constexpr unsigned OpenRead = 0x00;
inline constexpr unsigned OpenWrite = 0x01;
inline constexpr unsigned OpenReadWrite = 0x02;
inline constexpr unsigned ShareCompat = 0x00; // no sharing, as Windows maps it
inline constexpr unsigned ShareExclusive = 0x10;
inline constexpr unsigned ShareDenyWrite = 0x20;
inline constexpr unsigned ShareDenyRead = 0x30;
inline constexpr unsigned ShareDenyNone = 0x40;
} // namespace fm

// Who may read a file the program creates: whoever the folder and the umask
// let (tavlet files, which are shared), or only the user running the program
// (settings, logs, error reports): mode 0600 whatever the umask.
enum class Readers { Usual, OwnerOnly };

// The error number for an open refused because of another program's share mode.
inline constexpr int ErrorSharingViolation = 32;

struct FileError {
    int code = 0;        // errno, or ErrorSharingViolation
    std::string message; // the system's text for it
};

// Raised by reads and writes of an open file; carries the system's text.
class FileIOError : public std::runtime_error {
public:
    FileIOError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

class File {
public:
    virtual ~File() = default;
    // Reads up to n bytes at offset; returns how many were read (fewer at the end).
    virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) = 0;
    // Writes all n bytes at offset or raises FileIOError.
    virtual void WriteAt(std::uint64_t offset, const void* buffer, std::size_t n) = 0;
    virtual std::uint64_t Size() = 0;
    virtual void Truncate(std::uint64_t size) = 0;
    virtual void Sync() = 0;
};

// An advisory lock on a whole file, held while the object lives.
class FileLock {
public:
    virtual ~FileLock() = default;
};

// One entry of a folder: a file, a folder, or anything else (a link, a device).
struct FolderEntry {
    enum class Kind { File, Folder, Other };
    std::string Name;
    Kind Type = Kind::Other;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing file with a mode of fm:: flags; nullptr and error on failure.
    virtual std::unique_ptr<File> Open(const std::string& path, unsigned mode,
                                       FileError& error) = 0;
    // Creates or truncates a file (folders must exist); a symbolic link at
    // the path is not followed but refused (ELOOP).
    virtual std::unique_ptr<File> Create(const std::string& path, unsigned mode,
                                         FileError& error) = 0;
    // Creates a file that must not exist yet, read/write, never through a
    // symbolic link: fails (EEXIST) when anything is at the path already.
    virtual std::unique_ptr<File> CreateNew(const std::string& path, FileError& error,
                                            Readers readers = Readers::Usual) = 0;

    virtual bool Exists(const std::string& path) = 0;
    virtual bool IsDirectory(const std::string& path) = 0;
    // Modification time in nanoseconds since 1970; nothing when the file is missing.
    virtual std::optional<std::int64_t> ModTime(const std::string& path) = 0;
    // Gives a file a modification time (nanoseconds since 1970), as a copy
    // that keeps its original's time; false where that cannot be done.
    virtual bool SetModTime(const std::string& path, std::int64_t time, FileError& error) {
        (void)path;
        (void)time;
        error = {38 /* ENOSYS */, "Function not implemented"};
        return false;
    }
    virtual bool CreateDirectories(const std::string& path, FileError& error) = 0;
    // The entries of a folder, without "." and ".."; a symbolic link is never
    // followed (its kind is Other). Nothing, with error, when it cannot be read.
    virtual std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path,
                                                               FileError& error) {
        (void)path;
        error = {38 /* ENOSYS */, "Function not implemented"};
        return std::nullopt;
    }
    // Whether path is a folder that belongs to the user running the program
    // and that nobody else may write to.
    virtual bool IsOwnFolder(const std::string& path) = 0;
    // A folder only the user may enter (0700): made with its parents when
    // missing; one that is there is taken when it is the user's own folder
    // and already closed to others, refused (and left as it is) otherwise.
    virtual bool CreatePrivateFolder(const std::string& path, FileError& error) = 0;
    // Gives the file at path (never through a link) the permission bits of
    // the file like: a copy of a data file (a backup, a journal) is open to
    // no more users than the data file is. Nothing to do where files have
    // no such bits.
    virtual bool ShareAs(const std::string& path, const std::string& like, FileError& error) {
        (void)path;
        (void)like;
        (void)error;
        return true;
    }
    // Copies a file; with failIfExists an existing target is left alone and fails.
    virtual bool CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                          FileError& error) = 0;
    virtual bool Remove(const std::string& path, FileError& error) = 0;
    virtual bool Rename(const std::string& from, const std::string& to, FileError& error) = 0;
    // Makes the folder's entries (files created, renamed or removed in it)
    // durable, as File::Sync does for a file's contents.
    virtual bool SyncFolder(const std::string& path, FileError& error) = 0;

    // Whole small files (settings): read, and replace atomically through a
    // temporary file in the same folder and a rename.
    virtual std::optional<std::string> ReadAll(const std::string& path, FileError& error) = 0;
    // With Readers::OwnerOnly the new file is the user's alone, also when
    // the file it replaces was open to others; else it keeps the old file's mode.
    virtual bool WriteAllAtomic(const std::string& path, const std::string& bytes, FileError& error,
                                Readers readers = Readers::Usual) = 0;

    // Blocks until an exclusive advisory lock on path (created if missing,
    // readable by the user alone) is held.
    virtual std::unique_ptr<FileLock> LockExclusive(const std::string& path, FileError& error) = 0;
};

// The file system of this machine.
FileSystem& RealFileSystem();

} // namespace tavlets::platform

#pragma once
// Files on Linux. Windows share modes are emulated with open-file-description
// byte-range locks on reserved one-byte ranges far past any data: an open holds
// a shared lock for each access right it has and for each right it denies to
// others, and is refused (ErrorSharingViolation) when another open holds a
// conflicting one. The locks work across processes and over NFS with locking.

#include "platform/FileSystem.h"

namespace tavlets::platform {

class PosixFileSystem : public FileSystem {
public:
    std::unique_ptr<File> Open(const std::string& path, unsigned mode, FileError& error) override;
    std::unique_ptr<File> Create(const std::string& path, unsigned mode, FileError& error) override;
    std::unique_ptr<File> CreateNew(const std::string& path, FileError& error,
                                    Readers readers = Readers::Usual) override;
    bool Exists(const std::string& path) override;
    bool IsDirectory(const std::string& path) override;
    std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path,
                                                       FileError& error) override;
    std::optional<std::int64_t> ModTime(const std::string& path) override;
    bool SetModTime(const std::string& path, std::int64_t time, FileError& error) override;
    bool CreateDirectories(const std::string& path, FileError& error) override;
    bool IsOwnFolder(const std::string& path) override;
    bool CreatePrivateFolder(const std::string& path, FileError& error) override;
    bool ShareAs(const std::string& path, const std::string& like, FileError& error) override;
    bool CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                  FileError& error) override;
    bool Remove(const std::string& path, FileError& error) override;
    bool Rename(const std::string& from, const std::string& to, FileError& error) override;
    bool SyncFolder(const std::string& path, FileError& error) override;
    std::optional<std::string> ReadAll(const std::string& path, FileError& error) override;
    bool WriteAllAtomic(const std::string& path, const std::string& bytes, FileError& error,
                        Readers readers = Readers::Usual) override;
    std::unique_ptr<FileLock> LockExclusive(const std::string& path, FileError& error) override;

private:
    // Gives the temporary file temp, once written whole, the name to (without
    // replacing a file there when noReplace) and flushes the folder. temp is
    // removed when it was not written whole (error already says why) or the
    // rename fails.
    bool RenameInAndFlushFolder(const std::string& temp, bool written, const std::string& to,
                                bool noReplace, FileError& error);
};

// The system's text for an error number; for ErrorSharingViolation the
// Windows wording, which the messages quote.
std::string SystemErrorText(int code);

} // namespace tavlets::platform

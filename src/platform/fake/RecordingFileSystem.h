#pragma once
// A FileSystem in front of another that records every change it passes on
// (writes with their bytes, cuts, flushes, creations, removals, folder
// flushes), so that a test can rebuild the files as a crash after any number
// of those operations would have left them: a program killed (every
// operation done) or the power lost (what was not flushed may be missing).

#include "platform/FileSystem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavlets::fake {

struct FileOp {
    enum Kind { Write, Truncate, Sync, Create, Remove, SyncFolder } kind;
    std::string path;         // the folder for SyncFolder
    std::uint64_t offset = 0; // Write: where; Truncate: the new length
    std::string bytes;        // Write
};

// Each tracked file's contents, or nothing when it does not exist.
using FileStates = std::map<std::string, std::optional<std::string>>;

class RecordingFileSystem : public platform::FileSystem {
public:
    explicit RecordingFileSystem(platform::FileSystem& inner) : inner_(inner) {}

    // Takes the file as it is now (or its absence) as the start of the replay.
    void Track(const std::string& path);
    const std::vector<FileOp>& Ops() const { return ops_; }

    // The tracked files after the first n operations, all of them done.
    FileStates AfterKill(std::size_t n) const;
    // The tracked files after the first n operations and a power loss. Of the
    // writes and cuts not yet flushed by a flush of their file: all dropped;
    // all kept; each one dropped alone; each one kept alone; and, with the
    // rest kept, the last one torn after its first 4096-byte page when it is
    // longer. A file created or removed since the last flush of its folder is
    // as it was then. Renames and copies are not replayed.
    std::vector<FileStates> AfterPowerLoss(std::size_t n) const;

    std::unique_ptr<platform::File> Open(const std::string& path, unsigned mode,
                                         platform::FileError& error) override;
    std::unique_ptr<platform::File> Create(const std::string& path, unsigned mode,
                                           platform::FileError& error) override;
    std::unique_ptr<platform::File>
    CreateNew(const std::string& path, platform::FileError& error,
              platform::Readers readers = platform::Readers::Usual) override;
    bool Exists(const std::string& path) override { return inner_.Exists(path); }
    bool IsDirectory(const std::string& path) override { return inner_.IsDirectory(path); }
    std::optional<std::int64_t> ModTime(const std::string& path) override {
        return inner_.ModTime(path);
    }
    bool CreateDirectories(const std::string& path, platform::FileError& error) override {
        return inner_.CreateDirectories(path, error);
    }
    bool IsOwnFolder(const std::string& path) override { return inner_.IsOwnFolder(path); }
    bool CreatePrivateFolder(const std::string& path, platform::FileError& error) override {
        return inner_.CreatePrivateFolder(path, error);
    }
    bool CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                  platform::FileError& error) override;
    bool Remove(const std::string& path, platform::FileError& error) override;
    bool Rename(const std::string& from, const std::string& to,
                platform::FileError& error) override;
    bool SyncFolder(const std::string& path, platform::FileError& error) override;
    std::optional<std::string> ReadAll(const std::string& path,
                                       platform::FileError& error) override {
        return inner_.ReadAll(path, error);
    }
    bool WriteAllAtomic(const std::string& path, const std::string& bytes,
                        platform::FileError& error,
                        platform::Readers readers = platform::Readers::Usual) override;
    std::unique_ptr<platform::FileLock> LockExclusive(const std::string& path,
                                                      platform::FileError& error) override {
        return inner_.LockExclusive(path, error);
    }

    void Record(FileOp op) { ops_.push_back(std::move(op)); }

private:
    platform::FileSystem& inner_;
    FileStates start_;
    std::vector<FileOp> ops_;
};

} // namespace tavlets::fake

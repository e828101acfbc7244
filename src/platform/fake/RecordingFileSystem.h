#pragma once
// A FileSystem in front of another that records every change it passes on
// (writes with their bytes, cuts, flushes, creations, removals, renames,
// copies, folder flushes), so that a test can rebuild the files as a crash
// after any number of those operations would have left them: a program
// killed (every operation done) or the power lost (what was not flushed may
// be missing). A whole-file replace is recorded as the steps it is made of
// (a new file beside it, written, flushed, renamed over it, the folder
// flushed), so that it too can be cut anywhere.

#include "ForwardingFileSystem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavlets::fake {

struct FileOp {
    enum Kind { Write, Truncate, Sync, Create, Remove, SyncFolder, Rename, Copy } kind;
    std::string path;         // the folder for SyncFolder; the source of a Rename or Copy
    std::uint64_t offset = 0; // Write: where; Truncate: the new length
    std::string bytes;        // Write; Copy: what the copy holds
    std::string to;           // Rename and Copy: the target
};

// Each tracked file's contents, or nothing when it does not exist.
using FileStates = std::map<std::string, std::optional<std::string>>;

// One way a run may have left the files, with what stopped it.
struct CrashState {
    std::string what; // "killed after 3 of 9 operations", "power lost after ..., case 2"
    FileStates files;
    bool complete = false; // killed after every operation: the run's own end
};

// Makes the disk hold the files as the state has them: each written whole or
// removed.
void PutOnDisk(const FileStates& files);

class RecordingFileSystem : public ForwardingFileSystem {
public:
    explicit RecordingFileSystem(platform::FileSystem& inner) : ForwardingFileSystem(inner) {}

    // Takes the file as it is now (or its absence) as the start of the replay.
    void Track(const std::string& path);
    // From now on every file an operation touches is tracked, as it was just
    // before that operation: temporary files and renamed ones included.
    void TrackEveryFile() { trackEvery_ = true; }
    const std::vector<FileOp>& Ops() const { return ops_; }

    // The tracked files after the first n operations, all of them done.
    FileStates AfterKill(std::size_t n) const;
    // The tracked files after the first n operations and a power loss. Of the
    // writes and cuts not yet flushed by a flush of their file: all dropped;
    // all kept; each one dropped alone; each one kept alone; and, with the
    // rest kept, the last one torn after its first 4096-byte page when it is
    // longer. A name created, removed or renamed since the last flush of its
    // folder is as it was then. A copy is made durable before it takes its
    // name, as the real file system makes it.
    std::vector<FileStates> AfterPowerLoss(std::size_t n) const;
    // Every state above, after every number of operations from none to all.
    std::vector<CrashState> EveryCrash() const;

    std::unique_ptr<platform::File> Open(const std::string& path, unsigned mode,
                                         platform::FileError& error) override;
    std::unique_ptr<platform::File> Create(const std::string& path, unsigned mode,
                                           platform::FileError& error) override;
    std::unique_ptr<platform::File>
    CreateNew(const std::string& path, platform::FileError& error,
              platform::Readers readers = platform::Readers::Usual) override;
    bool CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                  platform::FileError& error) override;
    bool Remove(const std::string& path, platform::FileError& error) override;
    bool Rename(const std::string& from, const std::string& to,
                platform::FileError& error) override;
    bool SyncFolder(const std::string& path, platform::FileError& error) override;
    bool WriteAllAtomic(const std::string& path, const std::string& bytes,
                        platform::FileError& error,
                        platform::Readers readers = platform::Readers::Usual) override;

    void Record(FileOp op) { ops_.push_back(std::move(op)); }

private:
    // Starts tracking path as it is now, when every file is tracked and it
    // is not yet.
    void Touch(const std::string& path);

    FileStates start_;
    std::vector<FileOp> ops_;
    bool trackEvery_ = false;
    int temporaries_ = 0;
};

} // namespace tavlets::fake

#pragma once
// A FileSystem in front of another that can fail the Nth operation (and every
// one after it, like a pulled drive) with an I/O error, and that counts the
// bytes written through it.

#include "ForwardingFileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlets::fake {

struct WriteRecord {
    std::string path;
    std::uint64_t offset;
    std::size_t length;
};

class FailingFileSystem : public ForwardingFileSystem {
public:
    explicit FailingFileSystem(platform::FileSystem& inner) : ForwardingFileSystem(inner) {}

    // Operation number n (1-based, counted from now) fails; with sticky, all later ones too.
    void FailAt(int n, bool sticky = false);
    // Write number n (1-based, counting only File::WriteAt, from now) fails,
    // with sticky every operation after it too.
    void FailWriteAt(int n, bool sticky = false);
    void Heal() {
        failAt_ = -1;
        failWriteAt_ = -1;
    }
    int Operations() const { return operations_; }

    const std::vector<WriteRecord>& Writes() const { return writes_; }
    std::uint64_t BytesWritten() const;
    void ClearWrites() { writes_.clear(); }

    // Counts one operation; raises FileIOError (EIO) when it is to fail.
    void Step();
    // Step for a File::WriteAt.
    void StepWrite();
    bool StepFails(platform::FileError& error);

    std::unique_ptr<platform::File> Open(const std::string& path, unsigned mode,
                                         platform::FileError& error) override;
    std::unique_ptr<platform::File> Create(const std::string& path, unsigned mode,
                                           platform::FileError& error) override;
    std::unique_ptr<platform::File>
    CreateNew(const std::string& path, platform::FileError& error,
              platform::Readers readers = platform::Readers::Usual) override;
    bool SetModTime(const std::string& path, std::int64_t time,
                    platform::FileError& error) override {
        return !StepFails(error) && Inner().SetModTime(path, time, error);
    }
    bool CreateDirectories(const std::string& path, platform::FileError& error) override;
    bool CreatePrivateFolder(const std::string& path, platform::FileError& error) override;
    bool CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                  platform::FileError& error) override;
    bool Remove(const std::string& path, platform::FileError& error) override;
    bool Rename(const std::string& from, const std::string& to,
                platform::FileError& error) override;
    bool SyncFolder(const std::string& path, platform::FileError& error) override;
    std::optional<std::string> ReadAll(const std::string& path,
                                       platform::FileError& error) override;
    bool WriteAllAtomic(const std::string& path, const std::string& bytes,
                        platform::FileError& error,
                        platform::Readers readers = platform::Readers::Usual) override;
    std::unique_ptr<platform::FileLock> LockExclusive(const std::string& path,
                                                      platform::FileError& error) override;

    void RecordWrite(const std::string& path, std::uint64_t offset, std::size_t length) {
        writes_.push_back({path, offset, length});
    }

private:
    int operations_ = 0;
    int failAt_ = -1;
    bool sticky_ = false;
    int writeOperations_ = 0;
    int failWriteAt_ = -1;
    bool failWriteSticky_ = false;
    std::vector<WriteRecord> writes_;
};

} // namespace tavlets::fake

#include "FailingFileSystem.h"

#include <cerrno>

namespace tavlets::fake {

using platform::File;
using platform::FileError;
using platform::FileIOError;

namespace {

const char* const kFailText = "Input/output error (injected)";

class FailingFile : public File {
public:
    FailingFile(FailingFileSystem& owner, std::string path, std::unique_ptr<File> inner)
        : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        owner_.Step();
        return inner_->ReadAt(offset, buffer, n);
    }
    void WriteAt(std::uint64_t offset, const void* buffer, std::size_t n) override {
        owner_.StepWrite();
        inner_->WriteAt(offset, buffer, n);
        owner_.RecordWrite(path_, offset, n);
    }
    std::uint64_t Size() override {
        owner_.Step();
        return inner_->Size();
    }
    void Truncate(std::uint64_t size) override {
        owner_.Step();
        inner_->Truncate(size);
    }
    void Sync() override {
        owner_.Step();
        inner_->Sync();
    }

private:
    FailingFileSystem& owner_;
    std::string path_;
    std::unique_ptr<File> inner_;
};

} // namespace

void FailingFileSystem::FailAt(int n, bool sticky) {
    failAt_ = operations_ + n;
    sticky_ = sticky;
}

void FailingFileSystem::FailWriteAt(int n, bool sticky) {
    failWriteAt_ = writeOperations_ + n;
    failWriteSticky_ = sticky;
}

void FailingFileSystem::StepWrite() {
    if (++writeOperations_ == failWriteAt_) {
        failWriteAt_ = -1;
        FailAt(1, failWriteSticky_); // this very write
    }
    Step();
}

std::uint64_t FailingFileSystem::BytesWritten() const {
    std::uint64_t total = 0;
    for (const WriteRecord& w : writes_) {
        total += w.length;
    }
    return total;
}

bool FailingFileSystem::StepFails(FileError& error) {
    ++operations_;
    const bool fails =
        failAt_ >= 0 && (operations_ == failAt_ || (sticky_ && operations_ > failAt_));
    if (fails) {
        error = {EIO, kFailText};
    }
    return fails;
}

void FailingFileSystem::Step() {
    FileError error;
    if (StepFails(error)) {
        throw FileIOError(error.code, error.message);
    }
}

std::unique_ptr<File> FailingFileSystem::Open(const std::string& path, unsigned mode,
                                              FileError& error) {
    if (StepFails(error)) {
        return nullptr;
    }
    auto file = Inner().Open(path, mode, error);
    return file ? std::make_unique<FailingFile>(*this, path, std::move(file)) : nullptr;
}

std::unique_ptr<File> FailingFileSystem::Create(const std::string& path, unsigned mode,
                                                FileError& error) {
    if (StepFails(error)) {
        return nullptr;
    }
    auto file = Inner().Create(path, mode, error);
    return file ? std::make_unique<FailingFile>(*this, path, std::move(file)) : nullptr;
}

std::unique_ptr<File> FailingFileSystem::CreateNew(const std::string& path, FileError& error,
                                                   platform::Readers readers) {
    if (StepFails(error)) {
        return nullptr;
    }
    auto file = Inner().CreateNew(path, error, readers);
    return file ? std::make_unique<FailingFile>(*this, path, std::move(file)) : nullptr;
}

bool FailingFileSystem::CreateDirectories(const std::string& path, FileError& error) {
    return !StepFails(error) && Inner().CreateDirectories(path, error);
}

bool FailingFileSystem::CreatePrivateFolder(const std::string& path, FileError& error) {
    return !StepFails(error) && Inner().CreatePrivateFolder(path, error);
}

bool FailingFileSystem::CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                                 FileError& error) {
    return !StepFails(error) && Inner().CopyFile(from, to, failIfExists, error);
}

bool FailingFileSystem::Remove(const std::string& path, FileError& error) {
    return !StepFails(error) && Inner().Remove(path, error);
}

bool FailingFileSystem::Rename(const std::string& from, const std::string& to, FileError& error) {
    return !StepFails(error) && Inner().Rename(from, to, error);
}

bool FailingFileSystem::SyncFolder(const std::string& path, FileError& error) {
    return !StepFails(error) && Inner().SyncFolder(path, error);
}

std::optional<std::string> FailingFileSystem::ReadAll(const std::string& path, FileError& error) {
    if (StepFails(error)) {
        return std::nullopt;
    }
    return Inner().ReadAll(path, error);
}

bool FailingFileSystem::WriteAllAtomic(const std::string& path, const std::string& bytes,
                                       FileError& error, platform::Readers readers) {
    if (StepFails(error)) {
        return false;
    }
    const bool ok = Inner().WriteAllAtomic(path, bytes, error, readers);
    if (ok) {
        RecordWrite(path, 0, bytes.size());
    }
    return ok;
}

std::unique_ptr<platform::FileLock> FailingFileSystem::LockExclusive(const std::string& path,
                                                                     FileError& error) {
    if (StepFails(error)) {
        return nullptr;
    }
    return Inner().LockExclusive(path, error);
}

} // namespace tavlets::fake

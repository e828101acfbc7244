#include "RecordingFileSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tavlets::fake {

using platform::File;
using platform::FileError;

namespace {

constexpr std::uint64_t PageSize = 4096;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

class RecordingFile : public File {
public:
    RecordingFile(RecordingFileSystem& owner, std::string path, std::unique_ptr<File> inner)
        : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        return inner_->ReadAt(offset, buffer, n);
    }
    void WriteAt(std::uint64_t offset, const void* buffer, std::size_t n) override {
        inner_->WriteAt(offset, buffer, n);
        owner_.Record(
            {FileOp::Write, path_, offset, std::string(static_cast<const char*>(buffer), n), {}});
    }
    std::uint64_t Size() override { return inner_->Size(); }
    void Truncate(std::uint64_t size) override {
        inner_->Truncate(size);
        owner_.Record({FileOp::Truncate, path_, size, {}, {}});
    }
    void Sync() override {
        inner_->Sync();
        owner_.Record({FileOp::Sync, path_, 0, {}, {}});
    }

private:
    RecordingFileSystem& owner_;
    std::string path_;
    std::unique_ptr<File> inner_;
};

void Apply(std::optional<std::string>& file, const FileOp& op, std::uint64_t keep = ~0ull) {
    if (!file) {
        return;
    }
    if (op.kind == FileOp::Truncate) {
        file->resize(op.offset, '\0');
        return;
    }
    const std::size_t n = std::size_t(std::min<std::uint64_t>(op.bytes.size(), keep));
    if (file->size() < op.offset + n) {
        file->resize(op.offset + n, '\0');
    }
    file->replace(op.offset, n, op.bytes, 0, n);
}

// One name through the replay: each file it names in turn (a creation, a
// removal or a rename in makes a new incarnation), with the contents that
// file's last flush made durable.
struct Track {
    std::optional<std::string> now; // as a process sees it
    int incarnation = 0;
    std::map<int, std::optional<std::string>> flushed; // by incarnation
    int durableIncarnation = 0;                        // as of the last folder flush
    bool durableExists = false;
    std::vector<std::size_t> unflushed; // writes and cuts since the file's last flush
};

} // namespace

void PutOnDisk(const FileStates& files) {
    for (const auto& [path, contents] : files) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        if (contents) {
            std::ofstream(path, std::ios::binary) << *contents;
        }
    }
}

void RecordingFileSystem::Track(const std::string& path) {
    FileError error;
    start_[path] = Inner().Exists(path) ? Inner().ReadAll(path, error) : std::nullopt;
}

void RecordingFileSystem::Touch(const std::string& path) {
    if (trackEvery_ && !start_.contains(path)) {
        Track(path);
    }
}

FileStates RecordingFileSystem::AfterKill(std::size_t n) const {
    FileStates files = start_;
    for (std::size_t i = 0; i < n && i < ops_.size(); ++i) {
        const FileOp& op = ops_[i];
        const auto it = files.find(op.path);
        const auto to = files.find(op.to);
        if (op.kind == FileOp::Rename) {
            if (it != files.end() && to != files.end()) {
                to->second = it->second;
            }
            if (it != files.end()) {
                it->second.reset();
            }
            continue;
        }
        if (op.kind == FileOp::Copy) {
            if (to != files.end()) {
                to->second = op.bytes;
            }
            continue;
        }
        if (it == files.end()) {
            continue;
        }
        if (op.kind == FileOp::Create) {
            it->second = std::string();
        } else if (op.kind == FileOp::Remove) {
            it->second.reset();
        } else if (op.kind == FileOp::Write || op.kind == FileOp::Truncate) {
            Apply(it->second, op);
        }
    }
    return files;
}

std::vector<FileStates> RecordingFileSystem::AfterPowerLoss(std::size_t n) const {
    std::map<std::string, struct Track> tracks;
    for (const auto& [path, contents] : start_) {
        struct Track& t = tracks[path];
        t.now = contents;
        t.flushed[0] = contents;
        t.durableExists = contents.has_value();
    }
    // A new file under a name: its contents now and as flushed.
    const auto replace = [](struct Track& t, std::optional<std::string> now,
                            std::optional<std::string> flushed) {
        t.now = std::move(now);
        ++t.incarnation;
        t.flushed[t.incarnation] = std::move(flushed);
        t.unflushed.clear();
    };
    for (std::size_t i = 0; i < n && i < ops_.size(); ++i) {
        const FileOp& op = ops_[i];
        if (op.kind == FileOp::SyncFolder) {
            for (auto& [path, t] : tracks) {
                if (FolderOf(path) == op.path) {
                    t.durableIncarnation = t.incarnation;
                    t.durableExists = t.now.has_value();
                }
            }
            continue;
        }
        const auto it = tracks.find(op.path);
        const auto to = tracks.find(op.to);
        if (op.kind == FileOp::Rename) {
            if (it != tracks.end() && to != tracks.end()) {
                // The file keeps what it has flushed and what it has not.
                struct Track& from = it->second;
                replace(to->second, from.now, from.flushed[from.incarnation]);
                to->second.unflushed = from.unflushed;
            }
            if (it != tracks.end()) {
                replace(it->second, std::nullopt, std::nullopt);
            }
            continue;
        }
        if (op.kind == FileOp::Copy) {
            if (to != tracks.end()) {
                replace(to->second, op.bytes, op.bytes);
            }
            continue;
        }
        if (it == tracks.end()) {
            continue;
        }
        struct Track& t = it->second;
        switch (op.kind) {
        case FileOp::Create:
            replace(t, std::string(), std::string());
            break;
        case FileOp::Remove:
            replace(t, std::nullopt, std::nullopt);
            break;
        case FileOp::Sync:
            t.flushed[t.incarnation] = t.now;
            t.unflushed.clear();
            break;
        default:
            Apply(t.now, op);
            t.unflushed.push_back(i);
            break;
        }
    }

    // Every operation not flushed, in order, across the files whose names
    // are durable.
    std::vector<std::size_t> unflushed;
    for (const auto& [path, t] : tracks) {
        if (t.durableIncarnation == t.incarnation) {
            unflushed.insert(unflushed.end(), t.unflushed.begin(), t.unflushed.end());
        }
    }
    std::sort(unflushed.begin(), unflushed.end());

    // kept(i) says whether unflushed operation i reached the disk, and how
    // much of it.
    const auto build = [&](const auto& kept) {
        FileStates files;
        for (const auto& [path, t] : tracks) {
            if (!t.durableExists) {
                files[path] = std::nullopt;
                continue;
            }
            const auto flushed = t.flushed.find(t.durableIncarnation);
            std::optional<std::string> contents = flushed == t.flushed.end()
                                                      ? std::optional<std::string>(std::string())
                                                      : flushed->second;
            if (t.durableIncarnation == t.incarnation && contents) {
                for (const std::size_t i : t.unflushed) {
                    if (const std::uint64_t keep = kept(i); keep > 0) {
                        Apply(contents, ops_[i], keep);
                    }
                }
            }
            files[path] = contents;
        }
        return files;
    };
    std::vector<FileStates> states;
    states.push_back(build([](std::size_t) { return std::uint64_t(0); }));
    if (!unflushed.empty()) {
        states.push_back(build([](std::size_t) { return ~0ull; }));
        for (const std::size_t one : unflushed) {
            states.push_back(
                build([&](std::size_t i) { return i == one ? std::uint64_t(0) : ~0ull; }));
            states.push_back(
                build([&](std::size_t i) { return i == one ? ~0ull : std::uint64_t(0); }));
        }
        const std::size_t last = unflushed.back();
        if (ops_[last].kind == FileOp::Write && ops_[last].bytes.size() > PageSize) {
            const std::uint64_t torn = PageSize - ops_[last].offset % PageSize;
            states.push_back(build([&](std::size_t i) { return i == last ? torn : ~0ull; }));
        }
    }
    return states;
}

std::vector<CrashState> RecordingFileSystem::EveryCrash() const {
    std::vector<CrashState> crashes;
    const std::string of = " of " + std::to_string(ops_.size()) + " operations";
    for (std::size_t n = 0; n <= ops_.size(); ++n) {
        const std::string after = "after " + std::to_string(n) + of;
        crashes.push_back({"killed " + after, AfterKill(n), n == ops_.size()});
        int k = 0;
        for (FileStates& files : AfterPowerLoss(n)) {
            crashes.push_back(
                {"power lost " + after + ", case " + std::to_string(k++), std::move(files), false});
        }
    }
    return crashes;
}

std::unique_ptr<File> RecordingFileSystem::Open(const std::string& path, unsigned mode,
                                                FileError& error) {
    Touch(path);
    auto file = Inner().Open(path, mode, error);
    return file ? std::make_unique<RecordingFile>(*this, path, std::move(file)) : nullptr;
}

std::unique_ptr<File> RecordingFileSystem::Create(const std::string& path, unsigned mode,
                                                  FileError& error) {
    Touch(path);
    auto file = Inner().Create(path, mode, error);
    if (!file) {
        return nullptr;
    }
    Record({FileOp::Create, path, 0, {}, {}});
    return std::make_unique<RecordingFile>(*this, path, std::move(file));
}

std::unique_ptr<File> RecordingFileSystem::CreateNew(const std::string& path, FileError& error,
                                                     platform::Readers readers) {
    Touch(path);
    auto file = Inner().CreateNew(path, error, readers);
    if (!file) {
        return nullptr;
    }
    Record({FileOp::Create, path, 0, {}, {}});
    return std::make_unique<RecordingFile>(*this, path, std::move(file));
}

bool RecordingFileSystem::Remove(const std::string& path, FileError& error) {
    Touch(path);
    if (!Inner().Remove(path, error)) {
        return false;
    }
    Record({FileOp::Remove, path, 0, {}, {}});
    return true;
}

bool RecordingFileSystem::SyncFolder(const std::string& path, FileError& error) {
    if (!Inner().SyncFolder(path, error)) {
        return false;
    }
    Record({FileOp::SyncFolder, path, 0, {}, {}});
    return true;
}

bool RecordingFileSystem::CopyFile(const std::string& from, const std::string& to,
                                   bool failIfExists, FileError& error) {
    Touch(from);
    Touch(to);
    if (!Inner().CopyFile(from, to, failIfExists, error)) {
        return false;
    }
    FileError ignored;
    Record({FileOp::Copy, from, 0, Inner().ReadAll(to, ignored).value_or(std::string()), to});
    return true;
}

bool RecordingFileSystem::Rename(const std::string& from, const std::string& to, FileError& error) {
    Touch(from);
    Touch(to);
    if (!Inner().Rename(from, to, error)) {
        return false;
    }
    Record({FileOp::Rename, from, 0, {}, to});
    return true;
}

// Made of the steps the real file system takes, each of them recorded.
bool RecordingFileSystem::WriteAllAtomic(const std::string& path, const std::string& bytes,
                                         FileError& error, platform::Readers readers) {
    const std::string temp = path + ".recorded" + std::to_string(++temporaries_) + "~";
    auto file = CreateNew(temp, error, readers);
    if (!file) {
        return false;
    }
    try {
        file->WriteAt(0, bytes.data(), bytes.size());
        file->Sync();
    } catch (const platform::FileIOError& e) {
        error = {e.Code(), e.what()};
        file.reset();
        FileError ignored;
        Remove(temp, ignored);
        return false;
    }
    file.reset();
    if (!Rename(temp, path, error)) {
        FileError ignored;
        Remove(temp, ignored);
        return false;
    }
    return SyncFolder(FolderOf(path), error);
}

} // namespace tavlets::fake

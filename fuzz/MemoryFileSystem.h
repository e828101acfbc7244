#pragma once
// Files held in memory, for fuzzing the store without touching the disk. Share
// modes are not enforced: one process, one caller at a time.

#include "platform/FileSystem.h"

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavlets::fuzzing {

class MemoryFileSystem : public platform::FileSystem {
public:
    std::map<std::string, std::string> files;
    std::int64_t clock = 1;

    std::unique_ptr<platform::File> Open(const std::string& path, unsigned,
                                         platform::FileError& error) override {
        if (!files.count(path)) {
            error = {ENOENT, "No such file or directory"};
            return nullptr;
        }
        return std::make_unique<MemoryFile>(*this, path);
    }
    std::unique_ptr<platform::File> Create(const std::string& path, unsigned,
                                           platform::FileError&) override {
        files[path].clear();
        times_[path] = ++clock;
        return std::make_unique<MemoryFile>(*this, path);
    }
    std::unique_ptr<platform::File>
    CreateNew(const std::string& path, platform::FileError& error,
              platform::Readers = platform::Readers::Usual) override {
        if (files.count(path)) {
            error = {EEXIST, "File exists"};
            return nullptr;
        }
        return Create(path, 0, error);
    }
    bool Exists(const std::string& path) override { return files.count(path) != 0; }
    bool IsDirectory(const std::string& path) override { return path == "/mem"; }
    std::optional<std::int64_t> ModTime(const std::string& path) override {
        if (!files.count(path)) {
            return std::nullopt;
        }
        return times_[path];
    }
    bool CreateDirectories(const std::string&, platform::FileError& error) override {
        error = {EACCES, "Permission denied"};
        return false;
    }
    // The files right in a folder; only "/mem" is one.
    std::optional<std::vector<platform::FolderEntry>>
    ListFolder(const std::string& path, platform::FileError& error) override {
        if (path != "/mem") {
            error = {ENOENT, "No such file or directory"};
            return std::nullopt;
        }
        std::vector<platform::FolderEntry> entries;
        for (const auto& [name, bytes] : files) {
            if (name.rfind("/mem/", 0) == 0 && name.find('/', 5) == std::string::npos) {
                entries.push_back({name.substr(5), platform::FolderEntry::Kind::File});
            }
        }
        return entries;
    }
    bool IsOwnFolder(const std::string& path) override { return path == "/mem"; }
    bool CreatePrivateFolder(const std::string& path, platform::FileError& error) override {
        return path == "/mem" || CreateDirectories(path, error);
    }
    bool CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                  platform::FileError& error) override {
        if (!files.count(from) || (failIfExists && files.count(to)) || to.rfind("/mem/", 0) != 0) {
            error = {EEXIST, "File exists"};
            return false;
        }
        files[to] = files[from];
        return true;
    }
    bool Remove(const std::string& path, platform::FileError&) override {
        return files.erase(path) != 0;
    }
    bool Rename(const std::string& from, const std::string& to, platform::FileError&) override {
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool SyncFolder(const std::string&, platform::FileError&) override { return true; }
    std::optional<std::string> ReadAll(const std::string& path, platform::FileError&) override {
        return files.count(path) ? std::optional<std::string>(files[path]) : std::nullopt;
    }
    bool WriteAllAtomic(const std::string& path, const std::string& bytes, platform::FileError&,
                        platform::Readers = platform::Readers::Usual) override {
        files[path] = bytes;
        return true;
    }
    std::unique_ptr<platform::FileLock> LockExclusive(const std::string&,
                                                      platform::FileError&) override {
        return std::make_unique<platform::FileLock>();
    }

private:
    class MemoryFile : public platform::File {
    public:
        MemoryFile(MemoryFileSystem& owner, std::string path)
            : owner_(owner), path_(std::move(path)) {}
        std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
            const std::string& data = owner_.files[path_];
            if (offset >= data.size()) {
                return 0;
            }
            const std::size_t got = std::min<std::size_t>(n, data.size() - offset);
            data.copy(static_cast<char*>(buffer), got, offset);
            return got;
        }
        void WriteAt(std::uint64_t offset, const void* buffer, std::size_t n) override {
            std::string& data = owner_.files[path_];
            if (offset + n > (64u << 20)) {
                throw platform::FileIOError(EFBIG, "File too large");
            }
            if (data.size() < offset + n) {
                data.resize(offset + n, '\0');
            }
            data.replace(offset, n, static_cast<const char*>(buffer), n);
            owner_.times_[path_] = ++owner_.clock;
        }
        std::uint64_t Size() override { return owner_.files[path_].size(); }
        void Truncate(std::uint64_t size) override { owner_.files[path_].resize(size); }
        void Sync() override {}

    private:
        MemoryFileSystem& owner_;
        std::string path_;
    };

    std::map<std::string, std::int64_t> times_;
};

} // namespace tavlets::fuzzing

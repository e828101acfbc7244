#pragma once
// A file system that hands every call to another one: the base of test file
// systems that watch or change only a few of the calls.

#include "platform/FileSystem.h"

namespace tavlets::fake {

class ForwardingFileSystem : public platform::FileSystem {
public:
    explicit ForwardingFileSystem(platform::FileSystem& inner) : inner_(inner) {}

    std::unique_ptr<platform::File> Open(const std::string& path, unsigned mode,
                                         platform::FileError& error) override {
        return inner_.Open(path, mode, error);
    }
    std::unique_ptr<platform::File> Create(const std::string& path, unsigned mode,
                                           platform::FileError& error) override {
        return inner_.Create(path, mode, error);
    }
    std::unique_ptr<platform::File>
    CreateNew(const std::string& path, platform::FileError& error,
              platform::Readers readers = platform::Readers::Usual) override {
        return inner_.CreateNew(path, error, readers);
    }
    bool Exists(const std::string& path) override { return inner_.Exists(path); }
    bool IsDirectory(const std::string& path) override { return inner_.IsDirectory(path); }
    std::optional<std::int64_t> ModTime(const std::string& path) override {
        return inner_.ModTime(path);
    }
    bool SetModTime(const std::string& path, std::int64_t time,
                    platform::FileError& error) override {
        return inner_.SetModTime(path, time, error);
    }
    bool CreateDirectories(const std::string& path, platform::FileError& error) override {
        return inner_.CreateDirectories(path, error);
    }
    std::optional<std::vector<platform::FolderEntry>>
    ListFolder(const std::string& path, platform::FileError& error) override {
        return inner_.ListFolder(path, error);
    }
    bool IsOwnFolder(const std::string& path) override { return inner_.IsOwnFolder(path); }
    bool CreatePrivateFolder(const std::string& path, platform::FileError& error) override {
        return inner_.CreatePrivateFolder(path, error);
    }
    bool ShareAs(const std::string& path, const std::string& like,
                 platform::FileError& error) override {
        return inner_.ShareAs(path, like, error);
    }
    bool CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                  platform::FileError& error) override {
        return inner_.CopyFile(from, to, failIfExists, error);
    }
    bool Remove(const std::string& path, platform::FileError& error) override {
        return inner_.Remove(path, error);
    }
    bool Rename(const std::string& from, const std::string& to,
                platform::FileError& error) override {
        return inner_.Rename(from, to, error);
    }
    bool SyncFolder(const std::string& path, platform::FileError& error) override {
        return inner_.SyncFolder(path, error);
    }
    std::optional<std::string> ReadAll(const std::string& path,
                                       platform::FileError& error) override {
        return inner_.ReadAll(path, error);
    }
    bool WriteAllAtomic(const std::string& path, const std::string& bytes,
                        platform::FileError& error,
                        platform::Readers readers = platform::Readers::Usual) override {
        return inner_.WriteAllAtomic(path, bytes, error, readers);
    }
    std::unique_ptr<platform::FileLock> LockExclusive(const std::string& path,
                                                      platform::FileError& error) override {
        return inner_.LockExclusive(path, error);
    }

protected:
    platform::FileSystem& Inner() { return inner_; }

private:
    platform::FileSystem& inner_;
};

} // namespace tavlets::fake

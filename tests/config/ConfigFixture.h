#pragma once
// A TConfigBase (or derived) over temporary folders: the user's folders, the
// machine folder and both hives live in one fresh folder per test.

#include "TempDir.h"
#include "config/TConfigBase.h"
#include "platform/fake/FakeSystem.h"
#include "platform/fake/ForwardingFileSystem.h"
#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"

#include <cerrno>
#include <memory>

namespace tavlets::testing {

// Forwards to the real file system but refuses, as for a user without the
// right, every change inside one folder.
class ReadOnlyFolderFs : public fake::ForwardingFileSystem {
public:
    explicit ReadOnlyFolderFs(platform::FileSystem& inner) : ForwardingFileSystem(inner) {}
    std::string readOnlyFolder; // with a trailing "/"; empty: nothing refused

    std::unique_ptr<platform::File> Open(const std::string& path, unsigned mode,
                                         platform::FileError& error) override {
        if ((mode & 3) != platform::fm::OpenRead && Refused(path, error)) {
            return nullptr;
        }
        return Inner().Open(path, mode, error);
    }
    std::unique_ptr<platform::File> Create(const std::string& path, unsigned mode,
                                           platform::FileError& error) override {
        return Refused(path, error) ? nullptr : Inner().Create(path, mode, error);
    }
    std::unique_ptr<platform::File>
    CreateNew(const std::string& path, platform::FileError& error,
              platform::Readers readers = platform::Readers::Usual) override {
        return Refused(path, error) ? nullptr : Inner().CreateNew(path, error, readers);
    }
    bool SetModTime(const std::string& path, std::int64_t time,
                    platform::FileError& error) override {
        return !Refused(path, error) && Inner().SetModTime(path, time, error);
    }
    bool CreateDirectories(const std::string& path, platform::FileError& error) override {
        if (Inner().IsDirectory(path)) {
            return true;
        }
        return !Refused(path + "/", error) && Inner().CreateDirectories(path, error);
    }
    bool CreatePrivateFolder(const std::string& path, platform::FileError& error) override {
        if (Inner().IsDirectory(path)) {
            return Inner().CreatePrivateFolder(path, error);
        }
        return !Refused(path + "/", error) && Inner().CreatePrivateFolder(path, error);
    }
    bool CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                  platform::FileError& error) override {
        return !Refused(to, error) && Inner().CopyFile(from, to, failIfExists, error);
    }
    bool Remove(const std::string& path, platform::FileError& error) override {
        return !Refused(path, error) && Inner().Remove(path, error);
    }
    bool Rename(const std::string& from, const std::string& to,
                platform::FileError& error) override {
        return !Refused(from, error) && !Refused(to, error) && Inner().Rename(from, to, error);
    }
    bool WriteAllAtomic(const std::string& path, const std::string& bytes,
                        platform::FileError& error,
                        platform::Readers readers = platform::Readers::Usual) override {
        return !Refused(path, error) && Inner().WriteAllAtomic(path, bytes, error, readers);
    }
    std::unique_ptr<platform::FileLock> LockExclusive(const std::string& path,
                                                      platform::FileError& error) override {
        return Refused(path, error) ? nullptr : Inner().LockExclusive(path, error);
    }

private:
    bool Refused(const std::string& path, platform::FileError& error) {
        if (readOnlyFolder.empty() || !path.starts_with(readOnlyFolder)) {
            return false;
        }
        error = {EACCES, "Permission denied"};
        return true;
    }
};

class ConfigFixture : public ::testing::Test {
protected:
    ConfigFixture() {
        folders.folders = {
            {platform::csidl::Personal, dir.Path("home/Documents/")},
            {platform::csidl::Desktop, dir.Path("home/Desktop/")},
            {platform::csidl::AppData, dir.Path("home/.config/")},
            {platform::csidl::LocalAppData, dir.Path("home/.local/share/")},
            {platform::csidl::CommonAppData, dir.Path("etc/xdg/")},
            {platform::csidl::CommonDocuments, dir.Path("usr/local/share/")},
            {platform::csidl::ProgramFiles, dir.Path("opt/")},
            {platform::csidl::ProgramFilesCommon, dir.Path("usr/share/")},
        };
        folders.temp = dir.Path("tmp/");
        system.mounts = {{"/dev/sda1", "/", "ext4"}};
    }

    platform::FileSystem& Files() { return files; }

    config::ConfigContext Context(const std::string& programFolder = "") {
        return config::ConfigContext{files,
                                     folders,
                                     system,
                                     prompt,
                                     (programFolder.empty() ? ProgramFolder() : programFolder) +
                                         "tavlet.exe",
                                     UserHivePath(),
                                     MachineHivePath()};
    }
    std::string ProgramFolder() const { return dir.Path("prog/"); }
    std::string UserHivePath() const { return dir.Path("hives/user.reg"); }
    std::string MachineHivePath() const { return dir.Path("etc/xdg/tavlets/machine.reg"); }
    void SetLocation(int location, const std::string& programFolder = "") {
        WriteText((programFolder.empty() ? ProgramFolder() : programFolder) + "PrefLocation.ini",
                  "[Preferences]\r\nLocation=" + std::to_string(location) + "\r\n");
    }
    // The machine folder refuses changes, as /etc/xdg does for a user.
    void MachineReadOnly() { files.readOnlyFolder = dir.Path("etc/xdg/"); }

    std::unique_ptr<config::TConfigBase> MakeBase(const std::string& programFolder = "") {
        auto base = std::make_unique<config::TConfigBase>(Context(programFolder));
        base->ReadPrefLocation();
        return base;
    }

    TempDir dir;
    ReadOnlyFolderFs files{platform::RealFileSystem()};
    fake::FakeFolders folders;
    fake::FakeSystemInfo system;
    fake::ScriptedPrompt prompt;
};

} // namespace tavlets::testing

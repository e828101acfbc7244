#pragma once
// A private home for the programs that draw the pictures in docs/: folders in a
// temporary directory, the settings and a database over the real file system.
// Everything is removed when it goes.

#include "config/TConfigManager.h"
#include "platform/fake/FakeSystem.h"
#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/TDatabase.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace tavlets::testing {

class SampleHome {
public:
    explicit SampleHome(const std::string& tag)
        : root_(std::filesystem::temp_directory_path() / (tag + std::to_string(::getpid()))),
          base_(root_.string() + "/"), config(MakeContext()), db(files, prompt, settings) {
        std::filesystem::create_directories(root_ / "Tavlets");
        config.ReadPrefLocation();
        config.LoadSettings(0);
    }
    ~SampleHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    SampleHome(const SampleHome&) = delete;
    SampleHome& operator=(const SampleHome&) = delete;

    // A path below the home, e.g. "Tavlets/Work.tvx".
    std::string Path(const std::string& relative) const { return base_ + relative; }

private:
    std::filesystem::path root_;
    std::string base_;

    config::ConfigContext MakeContext() {
        for (int csidl : {platform::csidl::Personal, platform::csidl::Desktop,
                          platform::csidl::AppData, platform::csidl::LocalAppData,
                          platform::csidl::CommonAppData, platform::csidl::CommonDocuments}) {
            folders.folders[csidl] = base_ + "f" + std::to_string(csidl) + "/";
        }
        folders.temp = base_ + "tmp/";
        system.mounts = {{"/dev/sda1", "/", "ext4"}};
        return config::ConfigContext{
            files, folders, system, prompt, Path("prog/tavlet"), Path("user.reg"), Path("m.reg")};
    }

public:
    platform::PosixFileSystem files;
    fake::FakeFolders folders;
    fake::FakeSystemInfo system;
    fake::ScriptedPrompt prompt;
    config::TConfigManager config;
    store::DatabaseSettings settings;
    store::TDatabase db;
};

} // namespace tavlets::testing

// The settings files, the word lists and the desktop entries, each write cut
// after every file operation as a kill or a power loss leaves the disk: every
// file is as it was or as the write made it, never half written.

#include "ConfigFixture.h"
#include "config/IniFile.h"
#include "config/KeyFile.h"
#include "config/RegHive.h"
#include "config/TConfigBase.h"
#include "platform/fake/RecordingFileSystem.h"
#include "spell/WordList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace tavlets;
using namespace tavlets::config;
using namespace tavlets::testing;

namespace {

class SettingsCrashReplay : public ConfigFixture {
protected:
    SettingsCrashReplay() {
        system.env["XDG_CONFIG_DIRS"] = dir.Path("etc/xdg");
        system.env["XDG_DATA_DIRS"] = dir.Path("usr/share");
        folders.folders[platform::csidl::Startup] = dir.Path("home/.config/autostart/");
        folders.folders[platform::csidl::CommonStartup] = dir.Path("etc/xdg/autostart/");
    }

    // Runs write through a recording file system, then checks every way it
    // may have been cut short: each file it touched holds its old bytes or
    // its new ones (a temporary file, there neither before nor after, is
    // passed over). check sees each state on the disk. Returns how many
    // states there were.
    int Replay(const std::function<void(platform::FileSystem&)>& write,
               const std::function<void(const fake::CrashState&)>& check = {}) {
        fake::RecordingFileSystem recording(files);
        recording.TrackEveryFile();
        write(recording);
        const fake::FileStates before = recording.AfterKill(0);
        const fake::FileStates after = recording.AfterKill(recording.Ops().size());
        EXPECT_GT(recording.Ops().size(), 3u);
        int states = 0;
        for (const fake::CrashState& crash : recording.EveryCrash()) {
            SCOPED_TRACE(crash.what);
            ++states;
            for (const auto& [path, contents] : crash.files) {
                const auto& old = before.at(path);
                const auto& now = after.at(path);
                if (old || now) {
                    EXPECT_TRUE(contents == old || contents == now) << path;
                }
            }
            fake::PutOnDisk(crash.files);
            if (check) {
                check(crash);
            }
        }
        fake::PutOnDisk(after);
        return states;
    }

    ConfigContext RecordingContext(platform::FileSystem& recording) {
        return ConfigContext{
            recording,      folders,          system, prompt, ProgramFolder() + "tavlet.exe",
            UserHivePath(), MachineHivePath()};
    }
};

} // namespace

TEST_F(SettingsCrashReplay, HivesIniFilesAndWordListsAreOldOrNewWhole) {
    std::filesystem::create_directories(dir.Path("hives"));
    std::filesystem::create_directories(dir.Path("ini"));
    const std::string hive = UserHivePath();
    const std::string ini = dir.Path("ini/Tavlets.ini");
    const std::string words = dir.Path("home/words/include.dic");
    {
        RegHive h(files, hive, "HKEY_CURRENT_USER");
        h.SetValue("Software\\Tavlets\\General", "Prefix", RegValue::String("//"));
        h.Flush();
        IniFile i(files, ini);
        i.Write("General", "Prefix", "//");
        i.Flush();
        platform::FileError error;
        ASSERT_TRUE(spell::WriteWordList(files, words, {"alpha", "beta"}, error));
    }
    const int states = Replay([&](platform::FileSystem& fs) {
        RegHive h(fs, hive, "HKEY_CURRENT_USER");
        h.Refresh();
        h.SetValue("Software\\Tavlets\\General", "Prefix", RegValue::String(";;"));
        h.SetValue("Software\\Tavlets\\Network", "Minutes", RegValue::Dword(12));
        h.Flush();
        IniFile i(fs, ini);
        i.Refresh();
        i.Write("General", "Prefix", ";;");
        i.Write("Network", "Minutes", "12");
        i.Flush();
        platform::FileError error;
        EXPECT_TRUE(spell::WriteWordList(fs, words, {"alpha", "beta", "gamma"}, error));
        // A list in a folder that is not there yet.
        EXPECT_TRUE(spell::WriteWordList(fs, dir.Path("home/new/exclude.dic"), {"teh"}, error));
    });
    RecordProperty("states", states);
}

// Start at login and the file type: the entries are old or new whole, and a
// list never names the program's entry while the entry is missing.
TEST_F(SettingsCrashReplay, DesktopEntriesAreOldOrNewWholeAndNamedOnlyOnceThere) {
    const std::string mimeApps = dir.Path("home/.config/mimeapps.list");
    const std::string entry =
        dir.Path("home/.local/share/applications/com.penwright.Tavlets.desktop");
    std::filesystem::create_directories(dir.Path("home/.config"));
    WriteText(mimeApps, "[Default Applications]\ntext/plain=editor.desktop;\n");
    Replay(
        [&](platform::FileSystem& fs) {
            TConfigBase cfg(RecordingContext(fs));
            cfg.ReadPrefLocation();
            EXPECT_TRUE(cfg.SetWinStartup(true, true, 30, "/SHOW"));
            EXPECT_TRUE(cfg.SetFileAssociation());
            EXPECT_TRUE(cfg.SetWinStartup(false, false, 0, ""));
        },
        [&](const fake::CrashState& crash) {
            const std::string list = std::filesystem::exists(mimeApps) ? ReadText(mimeApps) : "";
            if (list.find("com.penwright.Tavlets.desktop") != std::string::npos) {
                EXPECT_TRUE(std::filesystem::exists(entry));
            }
            if (crash.complete) {
                EXPECT_EQ(KeyFile(list).Get("Default Applications", "text/plain"),
                          "editor.desktop;");
            }
        });
}

// "Configure Bug Reporter..." in the main window: the reporter found where
// the program's install keeps it is started with the product's name and our web
// site as two arguments (never through a shell); a missing reporter is named.

#include "MainWinFixture.h"

#include "TWebPages.h"

#include <filesystem>
#include <sys/stat.h>

namespace tavlets::testing {
namespace {

using ui::MainCommand;

class MainWinBugReporterTest : public MainWinTest {
protected:
    void UseProgramFolder(const std::string& folder) {
        config = std::make_unique<config::TConfigManager>(Context(folder));
        config->ReadPrefLocation();
        config->LoadSettings(0);
    }
    static void WriteRecordingReporter(const std::string& path, const std::string& record) {
        WriteText(path, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" +
                            record + ".part'\nmv '" + record + ".part' '" + record + "'\n");
        ::chmod(path.c_str(), 0755);
    }
    static bool WaitForFile(const std::string& path) {
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
            Pause();
        }
        return std::filesystem::exists(path);
    }
};

TEST_F(MainWinBugReporterTest, StartsTheReporterToBeConfigured) {
    // The program in an installed layout whose folder names a shell would
    // take apart; the maker's shared reporter comes before the one beside it.
    const std::string lib = dir.Path("usr lib; echo $(id)/");
    const std::string folder = lib + "tavlets/";
    UseProgramFolder(folder);
    const std::string record = dir.Path("arguments");
    WriteRecordingReporter(lib + "Penwright Software Solutions/PSSBugRp", record);
    WriteRecordingReporter(folder + "PSSBugRp", dir.Path("wrong reporter"));
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    ASSERT_TRUE(Enabled(MainCommand::BugReporter));
    EXPECT_FALSE(w.Action(MainCommand::BugReporter)->toolTip().contains(QStringLiteral("coming")));

    w.Action(MainCommand::BugReporter)->trigger();
    ASSERT_TRUE(WaitForFile(record));
    EXPECT_EQ(ReadText(record), "[Tavlets]\n[" + std::string(ui::kMakerSite) + "]\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("wrong reporter")));
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(MainWinBugReporterTest, AMissingReporterIsNamed) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    w.Action(MainCommand::BugReporter)->trigger();
    ASSERT_EQ(prompt.Asked().size(), 1u);
    const std::string last =
        std::filesystem::path(ProgramFolder() + "../Common Files/PSSBugRp").lexically_normal();
    EXPECT_EQ(prompt.Asked()[0].caption, "Error");
    EXPECT_EQ(prompt.Asked()[0].text, "The file, \"" + last +
                                          ",\" does not exist.\r\nPlease reinstall the program "
                                          "in order to recreate this file.");
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Error);
}

} // namespace
} // namespace tavlets::testing

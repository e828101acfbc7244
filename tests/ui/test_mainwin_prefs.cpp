// The main window's Preferences: opened from the Options menu, OK asks the
// program to read the settings again; the current data file moved to
// another folder opens from there with every tavlet, and a file another
// program holds stays where it was.

#include "../store/StoreTestSupport.h"
#include "MainWinFixture.h"
#include "NextDialog.h"

#include "TfrmPrefs.h"

#include <QRadioButton>
#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavlets;
using namespace tavlets::testing;
using ui::MainCommand;

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class MainWinPrefs : public MainWinTest {
protected:
    // Opens work.tvx (three tavlets) and other.tvx; work.tvx is current.
    void OpenWork() {
        OpenFiles({"work.tvx", "other.tvx"});
        for (const char* name : {"sig", "addr", "tel"}) {
            AddTavlet(name, std::string("text of ") + name);
        }
        MakeWindow();
        std::filesystem::create_directories(dir.Path("moved"));
    }
    std::unique_ptr<config::TConfigManager> Stored() {
        auto stored = std::make_unique<config::TConfigManager>(Context());
        stored->ReadPrefLocation();
        stored->LoadSettings(0);
        return stored;
    }
};

} // namespace

TEST_F(MainWinPrefs, OptionsPreferencesOpensTheDialogAndOkAsksForAReload) {
    OpenFiles({"work.tvx"});
    ui::TMainWin& w = MakeWindow();
    QAction* preferences = w.Action(MainCommand::Preferences);
    ASSERT_TRUE(preferences->isEnabled());
    QSignalSpy reload(&w, &ui::TMainWin::ReloadRequested);

    WorkNextDialog<ui::TfrmPrefs>(DialogEnd::Cancel,
                                  [](ui::TfrmPrefs& d) { d.rbSuffix->setChecked(true); });
    preferences->trigger();
    EXPECT_EQ(reload.count(), 0);
    EXPECT_FALSE(config->Boolean("Use Suffix"));

    WorkNextDialog<ui::TfrmPrefs>(DialogEnd::Ok, [](ui::TfrmPrefs& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Tavlets Preferences"));
        d.rbSuffix->setChecked(true);
    });
    preferences->trigger();
    ASSERT_EQ(reload.count(), 1);
    EXPECT_EQ(reload.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(Stored()->Boolean("Use Suffix"));
    EXPECT_FALSE(w.KeepsShown()) << "the dialog is over";
}

TEST_F(MainWinPrefs, TheMovedFileOpensFromTheNewFolderWithEveryTavlet) {
    OpenWork();
    const std::string source = DataPath("work.tvx");
    const std::string target = dir.Path("moved/work.tvx");
    const std::string before = FileBytes(source);
    QSignalSpy changed(window.get(), &ui::TMainWin::FilesChanged);

    ASSERT_TRUE(window->MoveCurrentFile(dir.Path("moved")));
    EXPECT_TRUE(prompt.Asked().empty());
    EXPECT_FALSE(std::filesystem::exists(source));
    EXPECT_EQ(FileBytes(target), before);
    EXPECT_EQ(window->CurrentFile(), target);
    EXPECT_EQ(config->FileList(), (std::vector<std::string>{target, DataPath("other.tvx")}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"addr", "sig", "tel"}));
    EXPECT_GE(database->IndexOfFile(target), 0);
    EXPECT_EQ(changed.count(), 1);
    // The next start opens it there too.
    const auto stored = Stored();
    EXPECT_EQ(stored->Text("Current File"), target);
    EXPECT_EQ(stored->FileList().size(), 2u);
    // And it can be edited where it is now.
    AddTavlet("fax", "text of fax", true, -1, target);
    TMemRecArray rows;
    EXPECT_EQ(database->CountTavlets(target, -2, rows), 4);
}

TEST_F(MainWinPrefs, AFileAnotherProgramHoldsIsNotMovedAndStaysOpen) {
    OpenWork();
    const std::string source = DataPath("work.tvx");
    const std::string target = dir.Path("moved/work.tvx");
    const std::string before = FileBytes(source);
    // As another Tavlets reading it over the network does.
    HeldByAnotherProcess other(source, store::dfm::ReadDenyNone);
    ASSERT_TRUE(other.Held());

    EXPECT_FALSE(window->MoveCurrentFile(dir.Path("moved")));
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets: Move a file");
    EXPECT_NE(prompt.Asked()[0].text.find("being used by another process"), std::string::npos)
        << prompt.Asked()[0].text;
    // Both places as they were; the file is still the current one, open.
    EXPECT_EQ(FileBytes(source), before);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(target + ".moving"));
    EXPECT_EQ(window->CurrentFile(), source);
    EXPECT_GE(database->IndexOfFile(source), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"addr", "sig", "tel"}));
    other.Release();
    EXPECT_TRUE(window->MoveCurrentFile(dir.Path("moved"))) << "once it is let go";
}

TEST_F(MainWinPrefs, AMoveThatCannotStartSaysWhyAndKeepsTheFile) {
    OpenWork();
    const std::string source = DataPath("work.tvx");
    struct Case {
        std::string folder;
        const char* says;
    };
    const Case cases[] = {
        {dir.Path("nowhere"), "does not exist"},
        {"", "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::size_t asked = prompt.Asked().size();
        EXPECT_FALSE(window->MoveCurrentFile(c.folder));
        ASSERT_EQ(prompt.Asked().size(), asked + 1);
        EXPECT_NE(prompt.Asked().back().text.find(c.says), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(source));
    }
    // The folder the file is in already: nothing to do.
    EXPECT_TRUE(window->MoveCurrentFile(DataPath("")));
    EXPECT_TRUE(std::filesystem::exists(source));
    EXPECT_EQ(window->CurrentFile(), source);
}

// The copy cannot be written in the new folder: the file stays where it was,
// whole, and is open again with every tavlet.
TEST_F(MainWinPrefs, AMoveThatFailsHalfWayLeavesTheFileWhereItWas) {
    OpenWork();
    const std::string source = DataPath("work.tvx");
    const std::string before = FileBytes(source);
    files.readOnlyFolder = dir.Path("moved/");
    EXPECT_FALSE(window->MoveCurrentFile(dir.Path("moved")));
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets: Move a file");
    EXPECT_NE(prompt.Asked()[0].text.find("Permission denied"), std::string::npos);
    EXPECT_EQ(FileBytes(source), before);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path("moved")));
    EXPECT_EQ(window->CurrentFile(), source);
    EXPECT_EQ(Names(), (std::vector<std::string>{"addr", "sig", "tel"}));
    EXPECT_EQ(Stored()->Text("Current File"), source);
}

// The main window's Tools commands that reach outside it (the defaults tool,
// the keyboard hooks, the file association), the question about tavlet files
// at start, the printer count, and the settings applied again after they
// were read anew.

#include "MainWinFixture.h"

#include "AssociationAtStart.h"
#include "SettingColour.h"
#include "config/KeyFile.h"

#include <QApplication>
#include <QSignalSpy>

#include <filesystem>
#include <sys/stat.h>

namespace tavlets::testing {
namespace {

using ui::MainCommand;

class MainWinToolsTest : public MainWinTest {
protected:
    // Settings whose program folder is this one (the defaults tool is looked
    // for there).
    void UseProgramFolder(const std::string& folder) {
        config = std::make_unique<config::TConfigManager>(Context(folder));
        config->ReadPrefLocation();
        config->LoadSettings(0);
    }

    // A stand-in for the tool that writes its arguments, one a line, to a file.
    static void WriteRecordingTool(const std::string& tool, const std::string& record) {
        WriteText(tool, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record +
                            ".part'\nmv '" + record + ".part' '" + record + "'\n");
        ::chmod(tool.c_str(), 0755);
    }

    static bool WaitForFile(const std::string& path) {
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
            Pause();
        }
        return std::filesystem::exists(path);
    }
};

// The tool is started as a program with the window id as its one argument:
// a folder name that a shell would take apart reaches it untouched.
TEST_F(MainWinToolsTest, RestoreDefaultsStartsTheToolBesideTheProgramWithTheWindowId) {
    const std::string folder = dir.Path("my prog; echo $(id) 'x'/");
    UseProgramFolder(folder);
    const std::string record = dir.Path("arguments");
    WriteRecordingTool(folder + "tvxdef", record);
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    ASSERT_TRUE(Enabled(MainCommand::RestoreDefaults));
    EXPECT_FALSE(
        w.Action(MainCommand::RestoreDefaults)->toolTip().contains(QStringLiteral("coming")));

    w.Action(MainCommand::RestoreDefaults)->trigger();
    ASSERT_TRUE(WaitForFile(record));
    EXPECT_EQ(ReadText(record), std::to_string(w.winId()) + "\n");
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(MainWinToolsTest, RestoreDefaultsWithoutTheToolSaysWhichFileIsMissing) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    // A folder of that name is not the tool either.
    for (bool folderInTheWay : {false, true}) {
        if (folderInTheWay) {
            std::filesystem::create_directories(ProgramFolder() + "tvxdef");
        }
        w.Action(MainCommand::RestoreDefaults)->trigger();
        ASSERT_EQ(prompt.Asked().size(), folderInTheWay ? 2u : 1u);
        const fake::PromptRecord& error = prompt.Asked().back();
        EXPECT_EQ(error.caption, "Error");
        EXPECT_EQ(error.text, "The file, \"" + ProgramFolder() +
                                  "tvxdef,\" does not exist.\r\nPlease reinstall the program in "
                                  "order to recreate this file.");
        EXPECT_EQ(error.icon, PromptIcon::Error);
        EXPECT_EQ(error.buttons, PromptButtons::Ok);
    }
}

// A file that cannot be run is reported, not taken as started.
TEST_F(MainWinToolsTest, RestoreDefaultsSaysWhenTheToolCannotBeStarted) {
    WriteText(ProgramFolder() + "tvxdef", "not a program");
    ::chmod((ProgramFolder() + "tvxdef").c_str(), 0644);
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    w.Action(MainCommand::RestoreDefaults)->trigger();
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Error");
    EXPECT_EQ(prompt.Asked()[0].text,
              "The file, \"" + ProgramFolder() + "tvxdef,\" could not be started.");
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Error);
}

// Browse All mode: the menu item is off, and the tray's way in does nothing.
TEST_F(MainWinToolsTest, RestoreDefaultsIsOffInBrowseAllMode) {
    const std::string record = dir.Path("arguments");
    WriteRecordingTool(ProgramFolder() + "tvxdef", record);
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow(false, true);
    EXPECT_FALSE(Enabled(MainCommand::RestoreDefaults));
    w.RestoreDefaults();
    for (int i = 0; i < 10; ++i) {
        Pause();
    }
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(MainWinToolsTest, RestoreKeyboardHooksIsOfferedInEveryModeAndAsksForTheHooks) {
    OpenFiles({"one.tvx"});
    const struct {
        bool browse;
        bool browseAll;
        bool readOnly;
    } states[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const auto& s : states) {
        files.readOnlyFolder = s.readOnly ? dir.Path("data/") : "";
        ui::TMainWin& w = MakeWindow(s.browse, s.browseAll);
        QAction* action = w.Action(MainCommand::RestoreHooks);
        EXPECT_TRUE(action->isEnabled()) << s.browse << s.browseAll << s.readOnly;
        QSignalSpy requested(&w, &ui::TMainWin::RestoreHooksRequested);
        action->trigger();
        EXPECT_EQ(requested.count(), 1);
        window.reset();
    }
}

TEST_F(MainWinToolsTest, PrintingNeedsAPrinterAndAFailedCountIsNone) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    EXPECT_FALSE(w.Enablement().PrintList);
    w.SetPrinterCount(2);
    EXPECT_TRUE(w.Enablement().PrintList);
    w.SetPrinterCount(-1);
    EXPECT_FALSE(w.Enablement().PrintList);
    window.reset();

    ui::TMainWin& browsing = MakeWindow(false, true);
    browsing.SetPrinterCount(3);
    EXPECT_FALSE(browsing.Enablement().PrintList);
}

// The settings change in the store (as the preferences dialog or the defaults
// tool leave them); reading them again and applying them changes the window.
TEST_F(MainWinToolsTest, SettingsReadAgainChangeTheListFontAndColours) {
    OpenFiles({"one.tvx"});
    AddTavlet("alpha");
    ui::TMainWin& w = MakeWindow();
    const auto rowFont = [&] {
        return w.Model()->data(w.Model()->index(0, 1), Qt::FontRole).value<QFont>();
    };
    ASSERT_EQ(rowFont().pointSize(), 8);
    ASSERT_FALSE(rowFont().bold());

    {
        config::TConfigManager other(Context());
        other.ReadPrefLocation();
        other.LoadSettings(0);
        other.SetInteger("Explorer Font Size", 15);
        other.SetBoolean("Explorer Font Bold", true);
        other.SetInteger("Tavlet Background Normal Color", 0x0000FF); // red
        other.SaveSettings(0);
    }
    QSignalSpy changed(w.Model(), &QAbstractItemModel::dataChanged);
    config->LoadSettings(0);
    w.ApplySettings();

    EXPECT_EQ(rowFont().pointSize(), 15);
    EXPECT_TRUE(rowFont().bold());
    EXPECT_EQ(w.Tree()->font().pointSize(), 15);
    EXPECT_GE(changed.count(), 1); // the view draws the rows again
    EXPECT_EQ(w.List()->palette().color(QPalette::Base), QColor(0xFF, 0, 0));
}

TEST_F(MainWinToolsTest, StayOnTopChangedOnAShownWindowKeepsItShown) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    ASSERT_TRUE(w.isVisible());
    for (bool onTop : {true, false, true}) {
        config->SetBoolean("Stay On Top", onTop);
        w.ApplySettings();
        EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_TRUE(w.isVisible()) << onTop;
    }
    // A hidden window takes the flag and stays hidden.
    w.hide();
    config->SetBoolean("Stay On Top", false);
    w.ApplySettings();
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.isVisible());
}

// The association is written to the user's own lists only after a Yes to the
// warning; a location beside the program has nothing to restore.
TEST_F(MainWinToolsTest, RestoreFileAssociationsAsksAndThenAssociates) {
    system.env["XDG_CONFIG_DIRS"] = dir.Path("etc/xdg");
    system.env["XDG_DATA_DIRS"] = dir.Path("usr/share");
    const std::string list = dir.Path("home/.config/mimeapps.list");
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    ASSERT_TRUE(Enabled(MainCommand::RestoreAssociations));
    EXPECT_FALSE(
        w.Action(MainCommand::RestoreAssociations)->toolTip().contains(QStringLiteral("coming")));

    prompt.ScriptAnswer(PromptAnswer::No);
    w.Action(MainCommand::RestoreAssociations)->trigger();
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets");
    EXPECT_EQ(prompt.Asked()[0].text, "This will restore the .TVX file extension to be\r\n"
                                      "associated with Tavlets.\r\nWould you like to continue?");
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.Asked()[0].buttons, PromptButtons::YesNo);
    EXPECT_FALSE(std::filesystem::exists(list));

    prompt.ScriptAnswer(PromptAnswer::Yes);
    w.Action(MainCommand::RestoreAssociations)->trigger();
    EXPECT_EQ(config::KeyFile(ReadText(list)).Get("Default Applications", "application/x-tavlets"),
              "com.penwright.Tavlets.desktop;");
    EXPECT_TRUE(config->IsFileAssociated());
    EXPECT_EQ(prompt.Asked().size(), 2u);

    for (config::TPrefLocation location : {config::plFile, config::plOnUSB}) {
        SetLocation(location);
        UseProgramFolder(ProgramFolder());
        window.reset();
        ui::TMainWin& other = MakeWindow();
        EXPECT_FALSE(Enabled(MainCommand::RestoreAssociations)) << location;
        other.RestoreAssociations();
        EXPECT_EQ(prompt.Asked().size(), 2u);
    }
}

// The question at start: asked only when it is due; the answer and the box
// are kept.
TEST_F(MainWinToolsTest, AssociationQuestionAtStartIsAskedWhenDueAndRemembersTheBox) {
    system.env["XDG_CONFIG_DIRS"] = dir.Path("etc/xdg");
    system.env["XDG_DATA_DIRS"] = dir.Path("usr/share");
    const struct {
        config::TPrefLocation location;
        bool prompt;     // "Prompt Associate" before
        bool associated; // before
        bool asked;
    } due[] = {
        {config::plRegistry, true, false, true},   {config::plUserRegistry, true, false, true},
        {config::plRegistry, false, false, false}, {config::plRegistry, true, true, false},
        {config::plFile, true, false, false},      {config::plOnUSB, true, false, false},
    };
    for (const auto& c : due) {
        std::filesystem::remove_all(dir.Path("home"));
        SetLocation(c.location);
        UseProgramFolder(ProgramFolder());
        config->SetBoolean("Prompt Associate", c.prompt);
        if (c.associated) {
            ASSERT_TRUE(config->SetFileAssociation());
        }
        int asks = 0;
        EXPECT_EQ(ui::AskAssociationAtStart(
                      *config,
                      [&](const std::string& message, const std::string& caption, bool& dontAsk) {
                          ++asks;
                          EXPECT_EQ(message, ui::kAssociationQuestion);
                          EXPECT_EQ(caption, "Tavlets");
                          EXPECT_FALSE(dontAsk);
                          return false;
                      }),
                  c.asked)
            << c.location << c.prompt << c.associated;
        EXPECT_EQ(asks, c.asked ? 1 : 0);
    }

    const struct {
        bool yes;
        bool box;
    } answers[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& a : answers) {
        std::filesystem::remove_all(dir.Path("home"));
        SetLocation(config::plRegistry);
        UseProgramFolder(ProgramFolder());
        config->SetBoolean("Prompt Associate", true); // the last round may have kept it off
        ASSERT_TRUE(ui::AskAssociationAtStart(
            *config, [&](const std::string&, const std::string&, bool& dontAsk) {
                dontAsk = a.box;
                return a.yes;
            }));
        EXPECT_EQ(config->IsFileAssociated(), a.yes);
        // Saved: a new run reads it.
        UseProgramFolder(ProgramFolder());
        EXPECT_EQ(config->Boolean("Prompt Associate"), !a.box) << a.yes << a.box;
    }
}

} // namespace
} // namespace tavlets::testing

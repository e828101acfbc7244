// The main window's Backup and Restore commands over real files.

#include "MainWinFixture.h"

#include "TfrmBackingUp.h"
#include "TfrmEditor.h"

#include "store/BackupName.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace tavlets::testing {
namespace {

using ui::MainCommand;

// Fixture that sends backups to a "backups" folder with location 1 and three generations, with
// zero done time and fade increment for the backing-up window.
class MainWinBackupTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        config->SetText("Backup Folder", "backups");
        config->SetInteger("Backup Location", 1);
        config->SetInteger("Backup Count", 3);
        config->SetInteger("Backup Dialog Done Time", 0);
        config->SetInteger("Backup Dialog Fade Increment", 0);
    }
    // Path of generation n of a file in the backups folder under the data folder, named by
    // store::BackupName with the "_bak###.~tvx" pattern.
    std::string Generation(const std::string& file, int n) {
        return DataPath("backups/" + store::BackupName(file, n, "_bak###.~tvx"));
    }
};

TEST_F(MainWinBackupTest, BackupCopiesEveryOpenFileIntoItsGenerations) {
    OpenFiles({"one.tvx", "two.tvx"});
    AddTavlet("sig");
    ui::TMainWin& w = MakeWindow();
    ASSERT_TRUE(Enabled(MainCommand::Backup));
    ASSERT_TRUE(Enabled(MainCommand::Restore));
    // The backup runs at once; generation 0 is the first copy of each open file.
    w.Action(MainCommand::Backup)->trigger();
    ASSERT_TRUE(std::filesystem::exists(Generation("one.tvx", 0)));
    ASSERT_TRUE(std::filesystem::exists(Generation("two.tvx", 0)));
    // The copy holds the file's content as it was.
    EXPECT_EQ(ReadText(Generation("one.tvx", 0)), ReadText(DataPath("one.tvx")));

    // The command always backs up, changed or not.
    w.Action(MainCommand::Backup)->trigger();
    EXPECT_TRUE(std::filesystem::exists(Generation("one.tvx", 1)));
    // Neither run asks any question.
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(MainWinBackupTest, RestorePutsTheChosenBackupBackAndShowsItsTavlets) {
    OpenFiles({"one.tvx"});
    AddTavlet("sig");
    ui::TMainWin& w = MakeWindow();
    w.Action(MainCommand::Backup)->trigger();
    // Added after the backup, so restoring generation 0 has to remove it.
    AddTavlet("later");
    w.RefreshView(false);
    ASSERT_EQ(Names().size(), 2u);

    // The file dialog answers with generation 0 and the warning with Yes.
    prompt.ScriptFile(Generation("one.tvx", 0));
    prompt.ScriptAnswer(PromptAnswer::Yes);
    w.Action(MainCommand::Restore)->trigger();
    ASSERT_EQ(prompt.FileDialogs().size(), 1u);
    const FileChoice& dialog = prompt.FileDialogs()[0];
    EXPECT_EQ(dialog.caption, "Restore a Tavlets Macro File");
    EXPECT_EQ(dialog.filter, "Configuration Files (*.~tvx)|*.~tvx|All Files (*.*)|*.*");
    // The default name is the file's stem followed by "_bak*".
    EXPECT_EQ(dialog.defaultName, "one_bak*");
    EXPECT_EQ(dialog.initialFolder, DataPath("backups/"));
    EXPECT_EQ(prompt.Asked().back().caption, "Tavlets Warning");
    EXPECT_EQ(prompt.Asked().back().text,
              "This will replace your existing macro file 'one.tvx' with the backup copy:\r\n\r\n"
              "  " +
                  Generation("one.tvx", 0) + "\r\n\r\nDo you want to continue?");
    EXPECT_EQ(Names(), (std::vector<std::string>{"sig"}));
    // The restore replaces the file in place; no file is added.
    EXPECT_EQ(database->FileCount(), 1);
    EXPECT_TRUE(prompt.AllAnswersUsed());

    // No leaves the file as it is.
    AddTavlet("again");
    w.RefreshView(false);
    prompt.ScriptFile(Generation("one.tvx", 0));
    prompt.ScriptAnswer(PromptAnswer::No);
    w.Action(MainCommand::Restore)->trigger();
    // No leaves both tavlets shown.
    EXPECT_EQ(Names().size(), 2u);
}

// The editor holds the whole program while it is open: no Backup or Restore
// of the main window can reach the file under it.
TEST_F(MainWinBackupTest, TheEditorKeepsRestoreOutOfReachWhileItIsOpen) {
    OpenFiles({"one.tvx"});
    AddTavlet("sig");
    ui::TMainWin& w = MakeWindow();
    // The add callback opens a new-tavlet editor over the main window.
    w.SetEditor(
        [&](std::int32_t category) {
            ui::TfrmEditor::RunNew(ui::TEditorContext{*database, *config, prompt, {}, nullptr, {}},
                                   &w, category);
        },
        [](std::int32_t) {});
    bool seen = false;
    bool mainWindow = true;
    Qt::WindowModality modality = Qt::NonModal;
    // Fires after 50 ms inside the editor's event loop, records the active modal widget and closes
    // it, so AddTavlet can return.
    QTimer::singleShot(50, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen = true;
            mainWindow = modal == &w;
            modality = modal->windowModality();
            modal->close();
        }
    });
    prompt.ScriptAnswer(PromptAnswer::No); // the new tavlet is not saved
    w.AddTavlet();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(mainWindow);
    // Application modality keeps the main window's Backup and Restore out of reach while the
    // editor is open.
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(Names(), (std::vector<std::string>{"sig"}));
}

// The backing-up window: in the screen's corner at start, a click asks the
// run to stop, and it ends on "Complete".
TEST(BackingUpWindow, ShowsTheRunAndAClickStopsIt) {
    ui::TfrmBackingUp window({0, 0});
    EXPECT_EQ(window.size(), QSize(355, 150));
    window.Show(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The bottom-right corner sits 8 pixels in from the corner of the screen's available area.
    EXPECT_EQ(window.geometry().bottomRight(), area.bottomRight() - QPoint(8, 8));
    window.Step("tavlets3_bak001.~tvx");
    EXPECT_EQ(window.NameText(), QStringLiteral("tavlets3_bak001.~tvx"));
    window.Step("tavlets3_bak000.~tvx");
    EXPECT_EQ(window.DotPosition(), 20); // every second step moves the dots on
    EXPECT_FALSE(window.StopAsked());
    // A click inside the window sets the stop request.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_TRUE(window.StopAsked());
    window.Done();
    EXPECT_EQ(window.NameText(), QStringLiteral("Complete"));
    // Done also hides the window.
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace tavlets::testing

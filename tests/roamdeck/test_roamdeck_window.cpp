// The menu window over a drive built in a temporary folder, with real
// programs started from it: the rows and their order, the empty drive, the
// caption; a click starts the program in its folder, the row reads
// "Running" and the window hides, and the row goes back to its description
// when the program ends; AutoRun at start; what a failed start shows; the
// launch preferences written to the program's file and shown at once.

#include "FakeDrive.h"

#include "PortableAppIni.h"
#include "RoamdeckHelp.h"
#include "RoamdeckSettings.h"
#include "THelpViewer.h"
#include "TfrmMain.h"
#include "TfrmProgPrefs.h"

#include "platform/fake/FakeDriveNames.h"
#include "platform/fake/FakeProcessList.h"
#include "platform/posix/ProcProcessList.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace tavlets::roamdeck;
using tavlets::testing::FakeDrive;
namespace fs = std::filesystem;

namespace {

class MenuTest : public ::testing::Test {
protected:
    MenuTest() : settings(drive.MenuFolder() + "/Roamdeck.ini") {
        settings.Load();
        Delays& delays = settings.Timing();
        delays.afterAutoRunAll = 0;
        delays.afterExeLoads = 0;
        delays.afterLaunchExe = 0;
        delays.maxWaitProcessStart = 5000;
    }

    TfrmMain& Window() {
        if (!window) {
            window = std::make_unique<TfrmMain>(TRoamdeckContext{
                drive.MenuFolder(), drive.AppsFolder(), settings, *processList, drives, true});
            window->GetPrograms();
        }
        return *window;
    }
    int NumberOf(const std::string& name) {
        for (const TProgramsRec& p : Window().Programs()) {
            if (p.name == name) {
                return p.number;
            }
        }
        return 0;
    }
    QString Description(const std::string& name) {
        return Window().DescriptionLabel(NumberOf(name))->text();
    }
    // The running check until the row reads as wanted.
    bool WaitMarked(const std::string& name, bool running) {
        return FakeDrive::WaitFor(
            [&] {
                Window().UpdateRunningPrograms();
                return Window().IsMarkedRunning(NumberOf(name)) == running;
            },
            5000);
    }
    // An idle program with its folder, file and PortableApp.ini.
    void Idle(const std::string& folder, const std::string& name,
              const std::string& autoRun = "No") {
        drive.IdleProgram(folder, folder);
        drive.Ini(folder, FakeDrive::IniText(folder, name, name + " does things", autoRun));
    }

    FakeDrive drive;
    RoamdeckSettings settings;
    tavlets::platform::ProcProcessList processes;
    tavlets::platform::ProcessList* processList = &processes;
    tavlets::fake::FakeDriveNames drives;
    std::unique_ptr<TfrmMain> window;
};

} // namespace

TEST_F(MenuTest, RowsInNameOrderWithTheirTexts) {
    Idle("zz", "Zeta");
    Idle("aa", "alpha");
    drive.Ini("broken", "[ProgramInfo]\nExe=broken\n\x01\x02\x03\xFF\nName=Broken\n[Prefer");
    drive.IdleProgram("broken", "broken");
    drive.Ini("missing", FakeDrive::IniText("missing", "Missing", ""));
    TfrmMain& w = Window();
    ASSERT_EQ(w.Programs().size(), 3u);
    EXPECT_EQ(w.Programs()[0].name, "alpha");
    EXPECT_EQ(w.Programs()[1].name, "Broken");
    EXPECT_EQ(w.Programs()[2].name, "Zeta");
    const int zeta = NumberOf("Zeta");
    EXPECT_EQ(w.NameLabel(zeta)->text(), "Zeta");
    EXPECT_EQ(w.DescriptionLabel(zeta)->text(), "Zeta does things");
    EXPECT_EQ(w.NameLabel(zeta)->toolTip(), "Click to launch Zeta");
    EXPECT_EQ(w.IconLabel(zeta)->property("tag").toInt(), zeta);
    EXPECT_FALSE(w.IconLabel(zeta)->pixmap().isNull());
    // Rows from the top, 40 apart, in menu order.
    EXPECT_LT(w.NameLabel(NumberOf("alpha"))->y(), w.NameLabel(NumberOf("Broken"))->y());
    EXPECT_LT(w.NameLabel(NumberOf("Broken"))->y(), w.NameLabel(zeta)->y());
    EXPECT_TRUE(w.lblNoApps->isHidden());
    EXPECT_EQ(w.height(), 3 * 40 + 22); // at 96 pixels per inch
    EXPECT_EQ(w.windowTitle(), "Launch applications on STICK (/media/ann/STICK)");
    EXPECT_EQ(drives.asked, drive.MenuFolder());
}

TEST_F(MenuTest, AnEmptyDriveSaysSo) {
    drive.Write(drive.Folder("notes") + "readme.txt", "no program here");
    TfrmMain& w = Window();
    w.show();
    EXPECT_TRUE(w.Programs().empty());
    EXPECT_TRUE(w.lblNoApps->isVisible());
    EXPECT_EQ(w.lblNoApps->text(), "No portable Applications Found");
}

TEST(MenuCaption, NamesTheDrive) {
    EXPECT_EQ(TfrmMain::CaptionFor("/media/ann/STICK", "STICK"),
              "Launch applications on STICK (/media/ann/STICK)");
    EXPECT_EQ(TfrmMain::CaptionFor("/media/ann/sdb1", ""),
              "Launch applications on /media/ann/sdb1");
}

TEST_F(MenuTest, AClickStartsTheProgramMarksItAndHides) {
    Idle("editor", "Editor");
    Idle("other", "Other");
    TfrmMain& w = Window();
    w.show();
    w.ProgramClick(NumberOf("Editor"));
    ASSERT_TRUE(drive.WaitStarted("editor"));
    // Started in its own folder, with no arguments.
    EXPECT_EQ(FakeDrive::Read(drive.Folder("editor") + "started"),
              fs::canonical(drive.Folder("editor")).string() + "\n");
    ASSERT_TRUE(WaitMarked("Editor", true));
    EXPECT_EQ(Description("Editor"), "Running ");
    EXPECT_TRUE(Window().DescriptionLabel(NumberOf("Editor"))->font().italic());
    EXPECT_FALSE(Window().IsMarkedRunning(NumberOf("Other")));
    EXPECT_EQ(Description("Other"), "Other does things");
    EXPECT_TRUE(w.isHidden());

    drive.Stop("editor");
    ASSERT_TRUE(WaitMarked("Editor", false));
    EXPECT_EQ(Description("Editor"), "Editor does things");
    EXPECT_FALSE(Window().DescriptionLabel(NumberOf("Editor"))->font().italic());
    // Shown again it stays shown until the next start.
    w.DoProgActivate();
    w.UpdateRunningPrograms();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MenuTest, AScriptIsMarkedRunningToo) {
    drive.Script("script", "run.sh", "touch started\nwhile [ ! -e stop ]; do sleep 0.05; done");
    drive.Ini("script", FakeDrive::IniText("run.sh", "Script", "A script"));
    Window().ProgramClick(NumberOf("Script"));
    ASSERT_TRUE(drive.WaitStarted("script"));
    EXPECT_TRUE(WaitMarked("Script", true));
    drive.Stop("script");
    EXPECT_TRUE(WaitMarked("Script", false));
}

TEST_F(MenuTest, AutoRunStartsTheMarkedProgramsOnly) {
    Idle("yes1", "Upper", "TRUE");
    Idle("yes2", "Lower", "yes");
    Idle("yes3", "Proper", "Yes");
    Idle("no1", "One", "1");
    Idle("no2", "Plain", "No");
    TfrmMain& w = Window();
    w.show(); // the first showing starts them
    for (const char* started : {"yes1", "yes2", "yes3"}) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(drive.Folder(started) + "started"); }))
            << started;
    }
    w.AutoRunPrograms(); // once only
    QTest::qWait(100);
    EXPECT_FALSE(fs::exists(drive.Folder("no1") + "started"));
    EXPECT_FALSE(fs::exists(drive.Folder("no2") + "started"));
    EXPECT_TRUE(WaitMarked("Upper", true));
    EXPECT_TRUE(w.isHidden()); // programs were started: the menu goes to the tray
}

TEST_F(MenuTest, AProgramRemovedSinceTheStartIsNotInstalled) {
    Idle("tool", "Tool");
    TfrmMain& w = Window();
    w.show();
    fs::remove(drive.Folder("tool") + "tool");
    EXPECT_FALSE(w.LaunchProgram(NumberOf("Tool")));
    EXPECT_EQ(Description("Tool"), "  is not installed on this drive.");
    w.UpdateRunningPrograms(); // the message stays while nothing else happened
    EXPECT_EQ(Description("Tool"), "  is not installed on this drive.");
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MenuTest, AProgramThatCannotStartSaysWhyUnderItsName) {
    drive.Ini("text", FakeDrive::IniText("notes", "Notes", "Not a program"));
    drive.Write(drive.Folder("text") + "notes", "just text, not executable");
    drive.Ini("entry", FakeDrive::IniText("e.desktop", "Entry", "No command"));
    drive.Write(drive.Folder("entry") + "e.desktop", "[Desktop Entry]\nName=E\n");
    TfrmMain& w = Window();
    w.show();
    w.ProgramClick(NumberOf("Notes"));
    const QString notes = Description("Notes");
    EXPECT_TRUE(notes.startsWith("Error loading Notes:")) << notes.toStdString();
    EXPECT_TRUE(notes.endsWith(".")) << notes.toStdString();
    EXPECT_GT(notes.size(), QString("Error loading Notes:.").size());
    w.ProgramClick(NumberOf("Entry"));
    EXPECT_TRUE(Description("Entry").startsWith("Error loading Entry:"));
    w.UpdateRunningPrograms();
    EXPECT_EQ(Description("Notes"), notes); // still there after the running check
    EXPECT_TRUE(w.isVisible());             // nothing was started: the menu stays
}

TEST_F(MenuTest, AProgramThatNeverAppearsStillHidesTheMenu) {
    drive.Script("quick", "quick", "touch started");
    drive.Ini("quick", FakeDrive::IniText("quick", "Quick", "Ends at once"));
    settings.Timing().maxWaitProcessStart = 200;
    tavlets::fake::FakeProcessList none; // it never shows among the processes
    processList = &none;
    TfrmMain& w = Window();
    w.show();
    EXPECT_TRUE(w.LaunchProgram(NumberOf("Quick")));
    EXPECT_TRUE(drive.WaitStarted("quick"));
    EXPECT_EQ(Description("Quick"), "Error loading Quick.");
    w.ProgramClick(NumberOf("Quick"));
    w.UpdateRunningPrograms();
    EXPECT_TRUE(w.isHidden());
}

TEST_F(MenuTest, ThePreferencesDialogWritesTheFileAndTheRow) {
    Idle("tool", "Tool");
    drive.Ini("tool", "; kept\n[ProgramInfo]\nExe=tool\nName=Tool\nDescription=Old\n"
                      "Homepage=https://example.org\n");
    TfrmMain& w = Window();
    const int number = NumberOf("Tool");
    QObject::connect(&w, &TfrmMain::PreferencesOpened, [&](QWidget* opened) {
        auto* dialog = static_cast<TfrmProgPrefs*>(opened);
        QTimer::singleShot(0, dialog, [dialog] {
            EXPECT_EQ(dialog->windowTitle(), "Program Launch Preferences");
            EXPECT_EQ(dialog->lblHeading->text(), "Tool Launch Preferences");
            EXPECT_EQ(dialog->edtExe->text(), "tool");
            EXPECT_EQ(dialog->edtDescription->text(), "Old");
            EXPECT_FALSE(dialog->chkAutoRun->isChecked());
            dialog->edtName->setText("Better Tool");
            dialog->edtDescription->setText("New words");
            dialog->chkAutoRun->setChecked(true);
            dialog->btnOK->click();
        });
    });
    w.ProgramOnContextPopup(number);
    EXPECT_EQ(w.NameLabel(number)->text(), "Better Tool");
    EXPECT_EQ(w.DescriptionLabel(number)->text(), "New words");
    EXPECT_EQ(w.NameLabel(number)->toolTip(), "Click to launch Better Tool");
    EXPECT_TRUE(w.Programs()[0].autoRun);
    EXPECT_EQ(
        FakeDrive::Read(drive.Folder("tool") + "PortableApp.ini"),
        "; kept\r\n\r\n[ProgramInfo]\r\nExe=tool\r\nName=Better Tool\r\nDescription=New words\r\n"
        "Homepage=https://example.org\r\n\r\n[Preferences]\r\nAutoRun=Yes\r\n");
}

TEST_F(MenuTest, PreferencesCancelWritesNothingAndAFailedWriteChangesNothing) {
    Idle("tool", "Tool");
    const std::string path = drive.Folder("tool") + "PortableApp.ini";
    const std::string before = FakeDrive::Read(path);
    TfrmMain& w = Window();
    TProgramsRec& program = const_cast<TProgramsRec&>(w.Programs()[0]);
    {
        TfrmProgPrefs dialog(program, &settings, drive.MenuFolder());
        dialog.edtName->setText("Changed");
        dialog.btnCancel->click();
    }
    EXPECT_EQ(FakeDrive::Read(path), before);
    EXPECT_EQ(program.name, "Tool");

    // The file grew too large to be rewritten: a message, and nothing changes.
    std::string huge = before;
    while (huge.size() < 2 * kMaxIniBytes) {
        huge += "; filler line to make the file large\n";
    }
    drive.Write(path, huge);
    TfrmProgPrefs dialog(program, &settings, drive.MenuFolder());
    dialog.edtName->setText("Changed");
    QString message;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    EXPECT_FALSE(dialog.SetPreferences());
    EXPECT_TRUE(message.contains("Tool")) << message.toStdString();
    EXPECT_TRUE(message.contains("left as it is")) << message.toStdString();
    EXPECT_EQ(FakeDrive::Read(path), huge);
    EXPECT_EQ(program.name, "Tool");
}

TEST_F(MenuTest, LosingTheFocusHidesTheMenuUnlessADialogIsOpen) {
    Idle("tool", "Tool");
    TfrmMain& w = Window();
    w.show();
    QTest::qWait(50); // the first showing's work is done
    // A dialog of the menu is open: the menu stays.
    QObject::connect(&w, &TfrmMain::PreferencesOpened, [&](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [dialog] {
            emit qApp->applicationStateChanged(Qt::ApplicationInactive);
            static_cast<TfrmProgPrefs*>(dialog)->btnCancel->click();
        });
    });
    w.ProgramOnContextPopup(NumberOf("Tool"));
    EXPECT_TRUE(w.isVisible());
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(w.isHidden());
    w.DoProgActivate();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MenuTest, WithoutATrayTheMenuIsMinimisedInsteadOfHidden) {
    Idle("tool", "Tool");
    TfrmMain w(TRoamdeckContext{drive.MenuFolder(), drive.AppsFolder(), settings, processes, drives,
                                false});
    w.show();
    QTest::qWait(50);
    w.DoProgHide();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isMinimized());
}

TEST_F(MenuTest, TheWindowComesBackWhereItWasLeft) {
    Idle("tool", "Tool");
    settings.SetPlacement("Roamdeck_frmMain", {120, 80, 300, 500, 1, 96, 96});
    TfrmMain& w = Window();
    w.show();
    QTest::qWait(50);
    EXPECT_EQ(w.geometry().topLeft(), QPoint(120, 80));
    EXPECT_EQ(w.height(), 40 + 22); // a fixed window keeps its own size
    EXPECT_FALSE(w.isMaximized());
    w.move(200, 150);
    const QPoint left = w.geometry().topLeft();
    w.close();
    RoamdeckSettings again(settings.Path());
    again.Load();
    ASSERT_TRUE(again.Placement("Roamdeck_frmMain"));
    EXPECT_EQ(again.Placement("Roamdeck_frmMain")->left, left.x());
    EXPECT_EQ(again.Placement("Roamdeck_frmMain")->top, left.y());
    EXPECT_EQ(again.Timing().afterExeLoads, 0); // the delays are written back too
}

TEST_F(MenuTest, HelpPagesFromTheDriveFirst) {
    drive.Write(drive.MenuFolder() + "/help/About_Roamdeck.htm", "<p>On the drive</p>");
    ASSERT_TRUE(ShowRoamdeckHelp(nullptr, drive.MenuFolder(), "About_Roamdeck"));
    ASSERT_NE(RoamdeckHelpViewer(), nullptr);
    EXPECT_EQ(RoamdeckHelpViewer()->PagePath().toStdString(),
              drive.MenuFolder() + "/help/About_Roamdeck.htm");
    // The pages shipped with the program when the drive has none.
    FakeDrive bare;
    ASSERT_TRUE(ShowRoamdeckHelp(nullptr, bare.MenuFolder(), "Program_Launch_Preferences"));
    EXPECT_TRUE(RoamdeckHelpViewer()->PagePath().endsWith("/Program_Launch_Preferences.htm"));
    // An installed program: <prefix>/lib/tavlets, the pages in <prefix>/share/roamdeck/help.
    fs::create_directories(bare.Root() + "/lib/tavlets");
    fs::create_directories(bare.Root() + "/share/roamdeck/help");
    EXPECT_EQ(RoamdeckHelpFolder(bare.Root() + "/lib/tavlets"),
              bare.Root() + "/share/roamdeck/help");
    // A page that is missing: "Help Error", naming the help file and the page.
    QString caption, text;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    EXPECT_FALSE(ShowRoamdeckHelp(nullptr, drive.MenuFolder(), "No_Such_Page"));
    EXPECT_EQ(caption, "Help Error");
    EXPECT_EQ(text.toStdString(),
              MissingRoamdeckHelpText(drive.MenuFolder() + "/help/No_Such_Page.htm"));
    EXPECT_EQ(
        MissingRoamdeckHelpText("/x/y.htm"),
        "Could not locate the file, \"Roamdeck.chm(/x/y.htm).\"\r\nHelp cannot be displayed.");
}

TEST_F(MenuTest, ADesktopEntryStartsItsCommandInItsFolder) {
    drive.IdleProgram("entry", "bin/idle");
    drive.Write(drive.Folder("entry") + "idle.desktop",
                "[Desktop Entry]\nType=Application\nName=Idle\n"
                "Exec=bin/idle --quiet \"two words\" %F\nPath=bin\n");
    drive.Ini("entry", FakeDrive::IniText("idle.desktop", "Entry", "From a desktop entry"));
    Window().ProgramClick(NumberOf("Entry"));
    ASSERT_TRUE(FakeDrive::WaitFor(
        [&] { return fs::exists(drive.Folder("entry") + "bin/started"); }, 5000));
    EXPECT_EQ(FakeDrive::Read(drive.Folder("entry") + "bin/started"),
              fs::canonical(drive.Folder("entry") + "bin").string() + "\n--quiet\ntwo words\n");
    EXPECT_TRUE(WaitMarked("Entry", true));
    std::ofstream(drive.Folder("entry") + "bin/stop");
    EXPECT_TRUE(WaitMarked("Entry", false));
}

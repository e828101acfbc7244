// The main window's commands as the user reaches them: the list's pop-up
// menu, Find and Find Next through the find dialog and the F3 key, and Hide
// and Terminate with the program's shell around the window.

#include "ActingPrompt.h"
#include "MainWinFixture.h"
#include "NextDialog.h"

#include "TfrmFindReplace.h"

#include "engine/TKeyIntake.h"
#include "engine/TPlayback.h"
#include "platform/fake/FakePlatform.h"
#include "shell/TShell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace tavlets::testing {
namespace {

using ui::MainCommand;

class MainWinCommandsTest : public MainWinTest {
protected:
    // The editor's ways in, noted instead of opening it.
    void ConnectEditor(ui::TMainWin& w) {
        w.SetEditor([this](std::int32_t category) { newIn.push_back(category); },
                    [this](std::int32_t id) { edited.push_back(id); });
    }

    // A right button click as the desktop delivers it: the press, then the
    // context menu event at the same place. row -1 clicks below the rows.
    void RightClick(int row) {
        auto* list = window->List();
        QWidget* viewport = list->viewport();
        QPoint at;
        if (row >= 0) {
            at = list->visualRect(window->Model()->index(row, 1)).center();
        } else {
            at = QPoint(20, viewport->height() - 5);
            ASSERT_FALSE(list->indexAt(at).isValid()) << "the list is too full for this test";
        }
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menu);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    }

    // The pop-up's items: caption and whether it is enabled ("-" when not).
    std::vector<std::string> MenuItems() const {
        std::vector<std::string> items;
        for (QAction* a : window->ListMenu()->actions()) {
            items.push_back((a->isEnabled() ? "" : "-") + a->text().toStdString());
        }
        return items;
    }

    // Clicks the item of the open pop-up that stands at position index.
    void Choose(int index) {
        QMenu* menu = window->ListMenu();
        ASSERT_TRUE(menu->isVisible());
        const QPoint at = menu->actionGeometry(menu->actions().at(index)).center();
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        // A disabled item leaves the menu open, as menus do.
        EXPECT_EQ(menu->isVisible(), !menu->actions().at(index)->isEnabled());
        menu->close();
    }

    std::vector<std::int32_t> newIn;
    std::vector<std::int32_t> edited;
};

TEST_F(MainWinCommandsTest, ListMenuShowsTheTavletCommandsOfTheSelectionUnderThePointer) {
    OpenFiles({"one.tvx"});
    AddTavlet("a");
    AddTavlet("b", "text", false);
    AddTavlet("c");
    ui::TMainWin& w = MakeWindow();
    ConnectEditor(w);
    QMenu* menu = w.ListMenu();

    // Each click: the row clicked (-1 below the rows), the rows then selected
    // and the pop-up's items in order with their state.
    struct Case {
        const char* what;
        int row;
        QList<int> selected;
        std::vector<std::string> items;
    } cases[] = {
        {"an enabled row",
         0,
         {0},
         {"&Add Tavlet...", "&Edit Tavlet...", "Disable &Tavlet", "&Delete Tavlet"}},
        {"a disabled row",
         1,
         {1},
         {"&Add Tavlet...", "&Edit Tavlet...", "Enable &Tavlet", "&Delete Tavlet"}},
        {"below the rows",
         -1,
         {},
         {"&Add Tavlet...", "-&Edit Tavlet...", "-Enable &Tavlet", "-&Delete Tavlet"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RightClick(c.row);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(w.List()->SelectedRows(), c.selected);
        EXPECT_EQ(MenuItems(), c.items);
        menu->close();
    }

    // A click on a row of a selection of several keeps them all: Edit waits
    // for exactly one.
    SelectRows({0, 2});
    RightClick(2);
    EXPECT_EQ(w.List()->SelectedRows(), (QList<int>{0, 2}));
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{"&Add Tavlet...", "-&Edit Tavlet...",
                                                     "Disable &Tavlet", "&Delete Tavlet"}));
    menu->close();
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(MainWinCommandsTest, ChoosingAnItemOfTheListMenuRunsItsCommand) {
    OpenFiles({"one.tvx"});
    const std::int32_t a = AddTavlet("a");
    const std::int32_t b = AddTavlet("b", "text", false);
    AddTavlet("c");
    ui::TMainWin& w = MakeWindow();
    ConnectEditor(w);

    RightClick(1);
    Choose(2); // Enable
    EXPECT_EQ(w.ViewRecords().Get(1).RecordId, b);
    EXPECT_EQ(w.ViewRecords().Get(1).Enabled, 1);
    EXPECT_EQ(database->File(0).Rows().Get(1).Enabled, 1); // written to the file

    RightClick(0);
    Choose(1); // Edit
    EXPECT_EQ(edited, std::vector<std::int32_t>{a});

    RightClick(-1);
    Choose(0); // Add, unassigned while the whole file is shown
    EXPECT_EQ(newIn, std::vector<std::int32_t>{-1});

    SelectRows({1, 2});
    RightClick(1);
    prompt.ScriptAnswer(PromptAnswer::Yes);
    Choose(3); // Delete
    EXPECT_EQ(prompt.Asked().back().text, "Are you sure you want to delete the selected items?");
    EXPECT_EQ(Names(), std::vector<std::string>{"a"});
    EXPECT_EQ(database->File(0).Rows().Count(), 1);
    EXPECT_TRUE(prompt.AllAnswersUsed());
}

TEST_F(MainWinCommandsTest, ListMenuOffersNothingToChangeInBrowseMode) {
    OpenFiles({"one.tvx"});
    AddTavlet("a");
    ui::TMainWin& w = MakeWindow(true);
    ConnectEditor(w);
    RightClick(0);
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{"-&Add Tavlet...", "-&Edit Tavlet...",
                                                     "-Disable &Tavlet", "-&Delete Tavlet"}));
    Choose(3); // a disabled item: nothing is asked
    EXPECT_EQ(Names(), std::vector<std::string>{"a"});
    EXPECT_TRUE(newIn.empty());
    EXPECT_TRUE(prompt.Asked().empty());
}

// Find through the window's own commands: the dialog's "&Find Next" walks the
// list over names and replacement texts, the end of the list is reported
// over the dialog, and F3 goes on from the focused row once it is closed.
class FindInListTest : public MainWinCommandsTest {
protected:
    void SetUp() override {
        MainWinCommandsTest::SetUp();
        OpenFiles({"one.tvx"});
        // Shown by name: alpha, beta, café, gamma, needle, zeta.
        AddTavlet("alpha", "nothing");
        AddTavlet("beta", "has Needle inside");
        AddTavlet("caf\xE9", "x"); // "café" in the ANSI code page
        AddTavlet("gamma", "nothing");
        AddTavlet("needle", "x");
        AddTavlet("zeta", "{\\rtf1 NEEDLE}");
    }

    // Presses "&Find Next" with this text and case box.
    static void Search(ui::TfrmFindReplace& d, const char* text, bool matchCase) {
        d.cmbxFind->setEditText(QString::fromUtf8(text));
        d.cbxMatchcASE->setChecked(matchCase);
        d.btnFindNext->click();
    }

    // Notes which window was modal whenever the window asks something.
    void NoteModalAtQuestions() {
        acting.DuringNextQuestion = [this] {
            modalAtQuestion.push_back(QApplication::activeModalWidget());
            NoteModalAtQuestions();
        };
    }

    ActingPrompt acting{prompt};
    std::vector<QWidget*> modalAtQuestion;
};

TEST_F(FindInListTest, FindNextInTheDialogWalksDownAndReportsTheEndOverTheDialog) {
    ui::TMainWin& w = MakeWindow(false, false, nullptr, &acting);
    ASSERT_EQ(Names(),
              (std::vector<std::string>{"alpha", "beta", "caf\xE9", "gamma", "needle", "zeta"}));
    EXPECT_FALSE(Enabled(MainCommand::FindNext));
    NoteModalAtQuestions();

    std::vector<QList<int>> found;
    QWidget* dialogShown = nullptr;
    const auto press = [&](ui::TfrmFindReplace& d, const char* text, bool matchCase) {
        Search(d, text, matchCase);
        found.push_back(w.List()->SelectedRows());
    };
    WorkNextDialog<ui::TfrmFindReplace>(DialogEnd::Cancel, [&](ui::TfrmFindReplace& d) {
        dialogShown = &d;
        EXPECT_EQ(d.Mode(), ui::TFindMode::Main);
        // Case ignored: the text of beta, the name needle, the rich text of
        // zeta as stored, then the end.
        for (int i = 0; i < 4; ++i) {
            press(d, "needle", false);
        }
    });
    w.Action(MainCommand::Find)->trigger();

    EXPECT_EQ(found, (std::vector<QList<int>>{{1}, {4}, {5}, {}}));
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].text, "Reached the end of the list");
    EXPECT_EQ(prompt.Asked()[0].caption, "Search Results");
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Information);
    ASSERT_EQ(modalAtQuestion.size(), 1u);
    EXPECT_EQ(modalAtQuestion[0], dialogShown); // asked while the dialog is open
    EXPECT_TRUE(Enabled(MainCommand::FindNext));
    EXPECT_TRUE(w.List()->SelectedRows().isEmpty());
}

TEST_F(FindInListTest, FindNextAfterTheDialogGoesOnFromTheFocusedRowWithTheKeptText) {
    ui::TMainWin& w = MakeWindow(false, false, nullptr, &acting);
    WorkNextDialog<ui::TfrmFindReplace>(DialogEnd::Cancel, [&](ui::TfrmFindReplace& d) {
        Search(d, "CAF\xC3\x89", false); // "CAFÉ" finds "café"
        EXPECT_EQ(w.List()->SelectedRows(), QList<int>{2});
    });
    w.Action(MainCommand::Find)->trigger();

    // The user picks the first row, then presses F3 twice: "café" again,
    // then the end, reported over the main window.
    NoteModalAtQuestions();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    SelectRows({0});
    QTest::keyClick(w.List(), Qt::Key_F3);
    EXPECT_EQ(w.List()->SelectedRows(), QList<int>{2});
    EXPECT_TRUE(prompt.Asked().empty());
    QTest::keyClick(w.List(), Qt::Key_F3);
    EXPECT_TRUE(w.List()->SelectedRows().isEmpty());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].text, "Reached the end of the list");
    ASSERT_EQ(modalAtQuestion.size(), 1u);
    EXPECT_EQ(modalAtQuestion[0], nullptr);
}

TEST_F(FindInListTest, TextsFoundNowhereAreReportedAndSelectNothing) {
    ui::TMainWin& w = MakeWindow();
    struct Case {
        const char* text;
        bool matchCase;
        int from; // the focused row
    } cases[] = {
        {"nowhere", false, 0},
        {"Caf\xC3\xA9", true, 0}, // the name is in small letters
        {"needle", true, 4},      // below the name "needle" only "NEEDLE"
    };
    WorkNextDialog<ui::TfrmFindReplace>(DialogEnd::Cancel, [&](ui::TfrmFindReplace& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            SelectRows({c.from});
            const std::size_t asked = prompt.Asked().size();
            Search(d, c.text, c.matchCase);
            EXPECT_TRUE(w.List()->SelectedRows().isEmpty());
            ASSERT_EQ(prompt.Asked().size(), asked + 1);
            EXPECT_EQ(prompt.Asked().back().text, "Reached the end of the list");
        }
    });
    w.Action(MainCommand::Find)->trigger();
    EXPECT_EQ(prompt.Asked().size(), 3u);
}

TEST_F(MainWinCommandsTest, FindNextStaysDisabledWhenTheDialogIsClosedWithoutASearch) {
    OpenFiles({"one.tvx"});
    AddTavlet("a");
    ui::TMainWin& w = MakeWindow();
    WorkNextDialog<ui::TfrmFindReplace>(DialogEnd::Cancel, [](ui::TfrmFindReplace&) {});
    w.Action(MainCommand::Find)->trigger();
    EXPECT_FALSE(Enabled(MainCommand::FindNext));
    EXPECT_TRUE(prompt.Asked().empty());
}

// The menu item of a File menu command, as the user chooses it.
QAction* FileMenuItem(ui::TMainWin& w, const char* caption) {
    QMenu* file = w.menuBar()->actions().at(0)->menu();
    for (QAction* a : file->actions()) {
        if (a->text() == QString::fromUtf8(caption)) {
            return a;
        }
    }
    ADD_FAILURE() << "no File item " << caption;
    return nullptr;
}

TEST_F(MainWinCommandsTest, HideAndTerminateAskNothingAndHandTheWindowToTheProgram) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    QSignalSpy hide(&w, &ui::TMainWin::HideRequested);
    QSignalSpy terminate(&w, &ui::TMainWin::TerminateRequested);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Menu and shortcut alike; the window leaves hiding and closing to the
    // program, so it stays as it is.
    FileMenuItem(w, "&Hide")->trigger();
    QTest::keyClick(&w, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(hide.count(), 2);
    EXPECT_EQ(terminate.count(), 0);
    FileMenuItem(w, "T&erminate Tavlets")->trigger();
    QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(terminate.count(), 2);
    EXPECT_EQ(hide.count(), 2);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(MainWinCommandsTest, HideIsNotOfferedInBrowseAllModeButTerminateIs) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow(false, true);
    QSignalSpy hide(&w, &ui::TMainWin::HideRequested);
    QSignalSpy terminate(&w, &ui::TMainWin::TerminateRequested);
    FileMenuItem(w, "&Hide")->trigger();
    FileMenuItem(w, "T&erminate Tavlets")->trigger();
    EXPECT_EQ(hide.count(), 0);
    EXPECT_EQ(terminate.count(), 1);
}

// The window with the program's shell, connected as the program connects
// them: Hide hides the window, but neither Hide nor the shell's own hiding
// (the program losing the focus with an activation key set) does while the
// find dialog is open.
class MainWinInShellTest : public MainWinCommandsTest {
protected:
    void Connect(ui::TMainWin& w) {
        shell =
            std::make_unique<shell::TShell>(shellSettings, engineSettings, services, playback, w);
        QObject::connect(&w, &ui::TMainWin::HideRequested, shell.get(),
                         &shell::TShell::HideMainWindow);
    }
    void TearDown() override {
        shell.reset();
        MainWinCommandsTest::TearDown();
    }

    fake::FakePlatform fakes;
    shell::TShellSettings shellSettings;
    engine::TEngineSettings engineSettings;
    engine::TEngineServices services{fakes.keys, fakes.clock, fakes.clipboard, fakes.window,
                                     fakes.hook};
    engine::TPlayback playback{
        fakes.keys, fakes.clock, fakes.clipboard, fakes.hook, prompt, engineSettings.Playback, {}};
    std::unique_ptr<shell::TShell> shell;
};

TEST_F(MainWinInShellTest, HideHidesTheWindowUnlessTheFindDialogIsOpen) {
    OpenFiles({"one.tvx"});
    AddTavlet("a");
    ui::TMainWin& w = MakeWindow();
    Connect(w);
    shellSettings.ProgHotKey = 1;

    bool hiddenDuringFind = true;
    WorkNextDialog<ui::TfrmFindReplace>(DialogEnd::Cancel, [&](ui::TfrmFindReplace&) {
        shell->ApplicationActivated(false);
        w.Action(MainCommand::Hide)->trigger();
        hiddenDuringFind = !w.isVisible();
    });
    w.Action(MainCommand::Find)->trigger();
    EXPECT_FALSE(hiddenDuringFind);
    EXPECT_TRUE(w.isVisible());

    FileMenuItem(w, "&Hide")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(prompt.Asked().empty());
}

// Each command of the window keeps it shown while it runs: the program losing
// the focus with an activation key set (which hides the window otherwise)
// does nothing until the command is over, also at moments when no dialog of
// it is open. Afterwards the same hides the window again.
TEST_F(MainWinInShellTest, TheWindowStaysShownWhileAnyOfItsCommandsRuns) {
    OpenFiles({"one.tvx"});
    AddTavlet("a");
    ActingPrompt acting(prompt);
    ui::TMainWin& w = MakeWindow(false, false, nullptr, &acting);
    Connect(w);
    shellSettings.ProgHotKey = 1;
    shell->SetKeepShown([&w] { return w.KeepsShown(); });

    std::vector<std::string> hidden;
    const auto tryToHide = [&](const char* during) {
        return [&, during] {
            shell->ApplicationActivated(false);
            if (!w.isVisible()) {
                hidden.push_back(during);
                w.show();
            }
        };
    };
    // The editor as the program opens it: the window's part runs around it.
    w.SetEditor([&](std::int32_t) { tryToHide("the editor")(); },
                [&](std::int32_t) { tryToHide("the editor")(); });

    struct Case {
        const char* what;
        MainCommand command;
        std::function<void()> script; // the answers the command gets
    };
    const Case cases[] = {
        {"Add Tavlet", MainCommand::Add, [] {}},
        {"Delete Tavlet", MainCommand::Delete,
         [&] {
             SelectRows({0});
             prompt.ScriptAnswer(PromptAnswer::No);
             acting.DuringNextQuestion = tryToHide("the delete question");
         }},
        {"Open File", MainCommand::OpenFile,
         [&] {
             config->SetBoolean("Use Advanced File Dialog", false);
             prompt.ScriptFile(std::nullopt);
             acting.DuringNextQuestion = tryToHide("the file chooser");
         }},
        {"Restore", MainCommand::Restore,
         [&] {
             prompt.ScriptFile(std::nullopt);
             acting.DuringNextQuestion = tryToHide("the restore's file chooser");
         }},
        {"Import Program Configuration", MainCommand::ImportConfiguration,
         [&] {
             prompt.ScriptFile(std::nullopt);
             acting.DuringNextQuestion = tryToHide("the import's file chooser");
         }},
        {"Export Program Configuration", MainCommand::ExportConfiguration,
         [&] {
             prompt.ScriptFile(std::nullopt);
             acting.DuringNextQuestion = tryToHide("the export's file chooser");
         }},
        {"About", MainCommand::About,
         [&] {
             WorkNextDialog<QDialog>(DialogEnd::Cancel, [&](QDialog&) { tryToHide("About")(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script();
        w.Action(c.command)->trigger();
        EXPECT_THAT(hidden, ::testing::IsEmpty());
        hidden.clear();
        EXPECT_TRUE(prompt.AllAnswersUsed());
        EXPECT_FALSE(w.KeepsShown());
        ASSERT_TRUE(w.isVisible());
    }
    shell->ApplicationActivated(false);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
} // namespace tavlets::testing

// The main window as built: its commands, their enablement in the view
// states, colours, and the toolbar layout and positions kept between runs.

#include "MainWinFixture.h"

#include "SettingColour.h"
#include "TToolbarStore.h"
#include "TavletRowText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>

namespace tavlets::testing {
namespace {

using ui::MainCommand;

// One row of the state table: the flags the window is built with, the expected enablement of eight
// commands in the order of the commands array in the test body, and the look the view should take.
struct StateCase {
    const char* name;
    bool browse;
    bool browseAll;
    // When set, the test points the fixture's read-only folder at the data folder before building
    // the window, so the open file is not writable.
    bool readOnly;
    // Expected: New File, Open File, Close File, Hide, Add, Edit, Delete, Enable.
    bool expected[8];
    // The look the window should report; it also picks which branch of the colour checks runs.
    ui::TViewLook look;
};

// Browse mode keeps Open, Close and Hide but loses New File and every tavlet edit; Browse All mode
// disables all eight; a read-only file keeps the four file commands and loses the four tavlet
// edits.
const StateCase kStates[] = {
    {"Normal",
     false,
     false,
     false,
     {true, true, true, true, true, true, true, true},
     ui::TViewLook::Normal},
    {"BrowseMode",
     true,
     false,
     false,
     {false, true, true, true, false, false, false, false},
     ui::TViewLook::Browse},
    {"BrowseAllMode",
     false,
     true,
     false,
     {false, false, false, false, false, false, false, false},
     ui::TViewLook::Browse},
    {"ReadOnlyFile",
     false,
     false,
     true,
     {true, true, true, true, false, false, false, false},
     ui::TViewLook::ReadOnly},
};

// Fixture for the state table; each StateCase from kStates reaches the test body through GetParam.
class EnableDisableTest : public MainWinTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(EnableDisableTest, CommandsAndColoursFollowTheState) {
    const StateCase& c = GetParam();
    // Two files are opened so Close File can be enabled; with a single file it stays disabled, as
    // CloseFileNeedsTwoOpenFiles shows.
    OpenFiles({"one.tvx", "two.tvx"});
    AddTavlet("alpha");
    // Added with its third argument false; its row, row 1, is expected below in the same grey in
    // every state.
    AddTavlet("beta", "text", false);
    if (c.readOnly) {
        // Set before MakeWindow, so the window already sees the file as read-only when it works
        // out its state.
        files.readOnlyFolder = dir.Path("data/");
    }
    ui::TMainWin& w = MakeWindow(c.browse, c.browseAll);
    // Editor callbacks that do nothing. In the Normal case Add and Edit are expected enabled with
    // an editor set, while the menu test, which sets none, finds them disabled.
    w.SetEditor([](std::int32_t) {}, [](std::int32_t) {});
    // One selected row, so Edit and Delete can be enabled wherever the state allows them.
    SelectRows({0});

    const MainCommand commands[8] = {
        MainCommand::NewFile, MainCommand::OpenFile, MainCommand::CloseFile, MainCommand::Hide,
        MainCommand::Add,     MainCommand::Edit,     MainCommand::Delete,    MainCommand::Enable};
    for (int i = 0; i < 8; ++i) {
        // The case name and the action's text label any failure.
        EXPECT_EQ(Enabled(commands[i]), c.expected[i])
            << c.name << ": " << w.Action(commands[i])->text().toStdString();
    }
    EXPECT_EQ(w.FileWritable(), !c.readOnly);
    EXPECT_EQ(w.Look(), c.look);

    // Two rows selected: Edit needs exactly one.
    SelectRows({0, 1});
    EXPECT_FALSE(Enabled(MainCommand::Edit));
    // Delete keeps the enablement it had with one row, so it works on a multiple selection where
    // Edit does not.
    EXPECT_EQ(Enabled(MainCommand::Delete), c.expected[6]);

    // Colours of the state, from the settings' defaults.
    const QPalette p = QApplication::palette();
    // Base in the list's own palette is the background the state gives the view.
    const QColor background = w.List()->palette().color(QPalette::Base);
    // Foreground of column 1 in row 1, the tavlet added with false.
    const QColor disabledRow =
        w.Model()->data(w.Model()->index(1, 1), Qt::ForegroundRole).value<QColor>();
    EXPECT_EQ(disabledRow, QColor(0x80, 0x80, 0x80));
    // Each look has its own status colour and background: palette text and base for Normal,
    // highlight and a fixed grey for Browse, disabled window text and button for ReadOnly.
    switch (c.look) {
    case ui::TViewLook::Normal:
        EXPECT_EQ(w.StatusColour(), p.color(QPalette::Active, QPalette::Text));
        EXPECT_EQ(background, p.color(QPalette::Active, QPalette::Base));
        break;
    case ui::TViewLook::Browse:
        EXPECT_EQ(w.StatusColour(), p.color(QPalette::Active, QPalette::Highlight));
        EXPECT_EQ(background, QColor(0xC0, 0xC0, 0xC0));
        break;
    case ui::TViewLook::ReadOnly:
        EXPECT_EQ(w.StatusColour(), p.color(QPalette::Disabled, QPalette::WindowText));
        EXPECT_EQ(background, p.color(QPalette::Active, QPalette::Button));
        break;
    }
    // Browse is tested first; no row of the table sets both flags.
    const char* caption = c.browse      ? "Tavlets (Browse Mode)"
                          : c.browseAll ? "Tavlets (Browse All Mode)"
                                        : "Tavlets";
    EXPECT_EQ(w.windowTitle().toStdString(), caption);
    // The status text is the full path of the current file, which is the first one opened.
    EXPECT_EQ(w.StatusText().toStdString(), DataPath("one.tvx"));
}

INSTANTIATE_TEST_SUITE_P(States, EnableDisableTest, ::testing::ValuesIn(kStates),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainWinTest, ChoosingANodeShowsItsTavletsAndRemembersIt) {
    OpenFiles({"one.tvx", "two.tvx"});
    const std::string one = DataPath("one.tvx");
    const std::string two = DataPath("two.tvx");
    // -2 is passed as the parent here, and below it finds the file's node that lists every tavlet
    // of that file.
    const std::int32_t work = database->NewCategory(one, "Work", -2);
    AddTavlet("inwork", "t", true, work, one);
    // -1 puts the tavlet in no category; the node for -1 is the one under which New Category is
    // disabled.
    AddTavlet("loose", "t", true, -1, one);
    AddTavlet("other", "t", true, -1, two);
    ui::TMainWin& w = MakeWindow();
    // At start the first file's node is shown with all of its tavlets, and the second file's
    // tavlet is absent.
    EXPECT_EQ(Names(), (std::vector<std::string>{"inwork", "loose"}));

    w.Tree()->setCurrentItem(w.Tree()->FindCategoryItem(one, work));
    EXPECT_EQ(Names(), (std::vector<std::string>{"inwork"}));
    // The choice reaches the config at once, without waiting for a close.
    EXPECT_EQ(config->Integer("Current Category"), work);
    EXPECT_TRUE(Enabled(MainCommand::RenameCategory));

    w.Tree()->setCurrentItem(w.Tree()->FindCategoryItem(one, -1));
    EXPECT_EQ(Names(), (std::vector<std::string>{"loose"}));
    EXPECT_FALSE(Enabled(MainCommand::NewCategory)); // not under "* Unassigned *"
    EXPECT_FALSE(Enabled(MainCommand::RenameCategory));

    // Choosing a node in another file also makes that file current and puts its path in the status
    // text.
    w.Tree()->setCurrentItem(w.Tree()->FindCategoryItem(two, -2));
    EXPECT_EQ(Names(), (std::vector<std::string>{"other"}));
    EXPECT_EQ(w.CurrentFile(), two);
    EXPECT_EQ(w.StatusText().toStdString(), two);
    EXPECT_TRUE(Enabled(MainCommand::NewCategory));

    // Kept in the settings for the next run.
    config->LoadSettings(config::grp::Miscellaneous);
    EXPECT_EQ(config->Text("Current File"), two);
    EXPECT_EQ(config->Integer("Current Category"), -2);
}

TEST_F(MainWinTest, CategoryCommandsNeedAWritableFile) {
    OpenFiles({"one.tvx"});
    const std::int32_t work = database->NewCategory(DataPath("one.tvx"), "Work", -2);
    // Makes the Work category the node selected when the window is built.
    SetCurrent(DataPath("one.tvx"), work);
    files.readOnlyFolder = dir.Path("data/");
    ui::TMainWin& w = MakeWindow();
    // The node stays selected in a read-only file; only the commands react to the file not being
    // writable.
    EXPECT_EQ(w.Tree()->SelectedState(), work);
    EXPECT_FALSE(Enabled(MainCommand::NewCategory));
    EXPECT_FALSE(Enabled(MainCommand::RenameCategory));
    EXPECT_FALSE(Enabled(MainCommand::DeleteCategory));
}

TEST_F(MainWinTest, CloseFileNeedsTwoOpenFiles) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    EXPECT_FALSE(Enabled(MainCommand::CloseFile));
    // The call checks the file count itself, so calling it directly still leaves the file open.
    w.CloseFile(); // ignored with one file
    EXPECT_EQ(database->FileCount(), 1);
}

TEST_F(MainWinTest, MenusHoldTheirItemsInOrderWithSeparators) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    std::vector<std::string> seen;
    // Each top-level menu becomes one line: its title, a colon, then each item's text, with " |"
    // for a separator.
    for (QAction* top : w.menuBar()->actions()) {
        std::string line = top->text().toStdString() + ":";
        for (QAction* item : top->menu()->actions()) {
            line += item->isSeparator() ? std::string(" |") : " " + item->text().toStdString();
        }
        seen.push_back(line);
    }
    // The ampersands that mark mnemonic letters stay as the action texts hold them.
    const std::vector<std::string> expected = {
        "&File: &New File &Open File... &Reopen &Close File | &Backup Re&store... | &Import "
        "&Export | &Print Tavlet List... Print Pre&view... Printer &Font... | &Hide T&erminate "
        "Tavlets",
        "&Tavlets: &Add Tavlet... &Edit Tavlet... &Delete Tavlet Disable &Tavlet | &Find... "
        "Find &Next...",
        "&Category: &New Category &Rename Category &Delete Category",
        "&Options: Configure &Bug Reporter... &Preferences",
        "T&ools: &Restore Keyboard Hooks Restore &File Associations Restore Program &Defaults... "
        "| &Import Program Configuration... E&xport Program Configuration...",
        "&Help: Tavlets &Help... &Quick Start Guide... &Tutorial... | Online &Support &Check for "
        "Update | &About...",
    };
    EXPECT_EQ(seen, expected);

    // Shortcuts for a sample of the commands.
    EXPECT_EQ(w.Action(MainCommand::OpenFile)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(w.Action(MainCommand::FindNext)->shortcut(), QKeySequence(QStringLiteral("F3")));
    EXPECT_EQ(w.Action(MainCommand::Enable)->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    EXPECT_EQ(w.Action(MainCommand::Terminate)->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));

    // Items whose part is not there yet are present, disabled, and say so.
    for (MainCommand c : {MainCommand::Add, MainCommand::Edit}) {
        EXPECT_FALSE(Enabled(c)) << w.Action(c)->text().toStdString();
        EXPECT_TRUE(w.Action(c)->toolTip().contains(QStringLiteral("coming")));
    }
    // Find Next waits for the first Find.
    EXPECT_FALSE(Enabled(MainCommand::FindNext));

    std::vector<std::string> bar;
    // Toolbar entries are read through the widget each action got, to tell separators, plain
    // buttons and the split button apart.
    for (QAction* item : w.MainToolbar()->actions()) {
        // qobject_cast yields nullptr for a widget that is not a QToolButton, which the branches
        // below allow for.
        auto* button = qobject_cast<QToolButton*>(w.MainToolbar()->widgetForAction(item));
        if (item->isSeparator()) {
            bar.push_back("|");
        } else if (button != nullptr && button->defaultAction() != item) {
            // The split button: Open File with the recent files as its drop-down.
            EXPECT_EQ(button->menu(), nullptr); // no recent files yet
            bar.push_back(button->defaultAction()->text().toStdString());
        } else {
            bar.push_back(item->text().toStdString());
        }
    }
    // Only some menu commands are on the toolbar; Rename Category, for one, is not.
    const std::vector<std::string> expectedBar = {"&New File",
                                                  "&Open File...",
                                                  "|",
                                                  "&Print Tavlet List...",
                                                  "|",
                                                  "&Add Tavlet...",
                                                  "&Edit Tavlet...",
                                                  "&Delete Tavlet",
                                                  "Disable &Tavlet",
                                                  "|",
                                                  "&New Category",
                                                  "&Delete Category"};
    EXPECT_EQ(bar, expectedBar);
    EXPECT_EQ(w.MainToolbar()->windowTitle().toStdString(), "Main Toolbar");
}

TEST_F(MainWinTest, ToolbarLayoutAndPositionsComeBackNextRun) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    // Moving the toolbar to the left area is the layout change that has to survive.
    w.addToolBar(Qt::LeftToolBarArea, w.MainToolbar());
    // Section index 2 is stored as "Col 3": the keys count columns from 1.
    w.List()->horizontalHeader()->resizeSection(2, 222);
    w.Splitter()->setSizes({150, 400});
    // SaveOnClose writes the widths to the config straight away, which is checked before the
    // window is dropped.
    w.SaveOnClose();
    EXPECT_EQ(config->Integer("Col 3"), 222);
    EXPECT_EQ(config->Integer("Categories Width"), 150);
    window.reset();

    // A fresh config manager that reads from the stored location stands in for the next run, so
    // nothing is carried over in memory.
    config = std::make_unique<config::TConfigManager>(Context());
    config->ReadPrefLocation();
    config->LoadSettings(0);
    ui::TMainWin& again = MakeWindow();
    EXPECT_EQ(again.toolBarArea(again.MainToolbar()), Qt::LeftToolBarArea);
    EXPECT_EQ(again.List()->horizontalHeader()->sectionSize(2), 222);
    EXPECT_EQ(again.Splitter()->sizes().front(), 150);

    // Restoring toolbars and positions forgets all of it.
    again.RestoreToolbarsAndPositions();
    EXPECT_EQ(again.toolBarArea(again.MainToolbar()), Qt::TopToolBarArea);
    EXPECT_EQ(again.List()->horizontalHeader()->sectionSize(2), 300);
    EXPECT_EQ(config->Integer("Categories Width"), 177);
    EXPECT_FALSE(ui::TToolbarStore(*config).Load(ui::TToolbarOwner::MainWin).has_value());
}

// Every column keeps its width and the tree its width from one run to the
// next; a tree width of nothing stored still leaves a tree to grab.
TEST_F(MainWinTest, ColumnAndTreeWidthsComeBackNextRun) {
    OpenFiles({"one.tvx"});
    // A different width for each column, so two swapped columns would show.
    const int widths[ui::ListColumnCount] = {41, 92, 203, 64, 115, 76, 87};
    ui::TMainWin& w = MakeWindow();
    for (int i = 0; i < ui::ListColumnCount; ++i) {
        w.List()->horizontalHeader()->resizeSection(i, widths[i]);
    }
    w.Splitter()->setSizes({211, 400});
    w.SaveOnClose();
    window.reset();
    config = std::make_unique<config::TConfigManager>(Context());
    config->ReadPrefLocation();
    config->LoadSettings(0);
    ui::TMainWin& next = MakeWindow();
    for (int i = 0; i < ui::ListColumnCount; ++i) {
        EXPECT_EQ(next.List()->horizontalHeader()->sectionSize(i), widths[i]) << "column " << i;
        EXPECT_EQ(config->Integer("Col " + std::to_string(i + 1)), widths[i]);
    }
    EXPECT_EQ(next.Splitter()->sizes().front(), 211);

    window.reset();
    // Zero stands for no stored width; the window must still give the tree at least one pixel and
    // keep it visible.
    config->SetInteger("Categories Width", 0);
    // Built on the same config, so it reads the zero set just above.
    ui::TMainWin& narrow = MakeWindow();
    EXPECT_GE(narrow.Splitter()->sizes().front(), 1);
    EXPECT_TRUE(narrow.Tree()->isVisible());
}

// At the default width the category pane is wide enough for the names it
// shows ("All Categories (tavlets3.tvx)" cut short with the desktop's usual
// font), never narrower than that width, and never more than half the window.
TEST_F(MainWinTest, TreePaneAtTheDefaultWidthFitsItsNames) {
    // The default from the settings; every window in the loop starts from it, not from a stored
    // width.
    const int standard = config->Integer("Categories Width");
    ASSERT_EQ(standard, 177);
    for (const char* name :
         {"tavlets3.tvx", "t.tvx", "tavlets of the whole support team 2026.tvx"}) {
        SCOPED_TRACE(name);
        // Each name gets a window of its own, and the previous window is dropped first.
        window.reset();
        OpenFiles({name});
        ui::TMainWin& w = MakeWindow();
        // A short wait lets pending events run so the splitter sizes have settled before they are
        // read.
        QTest::qWait(1);
        const int pane = w.Splitter()->sizes().front();
        EXPECT_GE(pane, standard);
        // The pane may grow past the default to fit the name, but no further than half the window,
        // unless the default is already wider.
        EXPECT_LE(pane, std::max(standard, w.width() / 2));
        // The file's node: its name, icon and place under the root decoration.
        const QTreeWidget* tree = w.Tree();
        const QTreeWidgetItem* root = tree->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(0).toStdString(), "All Categories (" + std::string(name) + ")");
        // The style's small-icon size is counted only when the node has an icon.
        const int icon = root->icon(0).isNull()
                             ? 0
                             : tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
        // Space the root's text needs: indentation, plus the icon, plus the text's advance in the
        // tree's font.
        const int needed = tree->indentation() + icon +
                           QFontMetrics(tree->font()).horizontalAdvance(root->text(0));
        // At the half-window cap a long name may be cut short, so the fit is checked only below
        // the cap.
        if (pane < w.width() / 2) {
            EXPECT_GE(tree->columnWidth(0), needed) << "pane " << pane;
        }
        // The files are closed so that the next name is the only file open.
        database->CloseAllTavletFiles();
    }
}

// The window's place is stored on close and given back to the next window; a
// place no screen shows any more is brought back onto the primary screen.
TEST_F(MainWinTest, WindowPlaceComesBackNextRunAndOnScreen) {
    OpenFiles({"one.tvx"});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The next window built on the settings a window left at this place.
    const auto nextAfter = [&](const QRect& left) -> ui::TMainWin& {
        window.reset();
        ui::TMainWin& w = MakeWindow();
        w.setGeometry(left);
        EXPECT_EQ(w.geometry(), left);
        w.SaveOnClose();
        window.reset();
        config = std::make_unique<config::TConfigManager>(Context());
        config->ReadPrefLocation();
        config->LoadSettings(0);
        return MakeWindow();
    };

    // A place on the screen comes back unchanged.
    EXPECT_EQ(nextAfter({40, 30, 300, 200}).geometry(), QRect(40, 30, 300, 200));

    // Off every screen (above and left of it): the lower-right corner goes to
    // the screen's centre...
    EXPECT_EQ(nextAfter({-3000, -2000, 300, 200}).geometry(),
              QRect(screen.width() / 2 - 300, screen.height() / 2 - 200, 300, 200));
    // ...but no part of the frame above or left of the screen, where the
    // title bar could not be grabbed.
    EXPECT_EQ(nextAfter({-3000, -2000, 700, 500}).frameGeometry().topLeft(), screen.topLeft());

    // Right of the whole desktop: centred on the primary screen (up to the
    // frame), at the size the new window has.
    const ui::TMainWin& centred = nextAfter({screen.width() + 100, 10, 300, 200});
    // How far the new window's centre lies from the screen's centre.
    const QPoint offCentre = centred.geometry().center() - screen.center();
    // Frame widths on the left and top; the centring may be off by up to these plus one pixel.
    const QMargins frame(centred.geometry().left() - centred.frameGeometry().left(),
                         centred.geometry().top() - centred.frameGeometry().top(), 0, 0);
    EXPECT_LE(std::abs(offCentre.x()), frame.left() + 1);
    EXPECT_LE(std::abs(offCentre.y()), frame.top() + 1);
    EXPECT_NE(centred.width(), 300); // the stored size is not taken

    // A maximised window comes back maximised, with its normal place kept
    // for when it is restored.
    window.reset();
    ui::TMainWin& big = MakeWindow();
    big.setGeometry(60, 50, 300, 200);
    // Maximised after a normal place is set, so that place is what showNormal must bring back.
    big.showMaximized();
    ASSERT_TRUE(big.isMaximized());
    big.SaveOnClose();
    window.reset();
    // Built on the same config manager, which still holds what SaveOnClose wrote.
    ui::TMainWin& again = MakeWindow();
    EXPECT_TRUE(again.isMaximized());
    again.showNormal();
    EXPECT_EQ(again.geometry(), QRect(60, 50, 300, 200));
}

TEST_F(MainWinTest, StoredLayoutsAreDroppedForAnotherVersion) {
    struct Case {
        const char* recorded;
        bool dropped;
    } cases[] = {{"3.2.2.7", false}, {"3.2.3.0", true}, {"3.2.2.6", true}, {"", false}};
    ui::TToolbarStore store(*config);
    for (const Case& c : cases) {
        // Both owners' layouts are saved again in each round, because a round that drops them
        // deletes them.
        store.Save(ui::TToolbarOwner::MainWin, "main");
        store.Save(ui::TToolbarOwner::Editor, "editor");
        // CheckVersion returns true when it drops the layouts, and then both owners lose them.
        EXPECT_EQ(store.CheckVersion(c.recorded, "3.2.2.7"), c.dropped) << c.recorded;
        EXPECT_EQ(store.Load(ui::TToolbarOwner::MainWin).has_value(), !c.dropped) << c.recorded;
        EXPECT_EQ(store.Load(ui::TToolbarOwner::Editor).has_value(), !c.dropped) << c.recorded;
    }
}

TEST_F(MainWinTest, LayoutSavedByAnotherVersionIsDroppedWhenTheWindowIsBuilt) {
    // Each row: the version that saves a layout, the version that starts next,
    // whether the layout survives.
    struct Case {
        const char* saved;
        const char* next;
        bool kept;
    } cases[] = {{"3.0.0.0", "3.0.0.0", true},
                 {"3.0.0.0", "3.0.0.1", true},
                 {"3.0.0.1", "3.0.0.0", false},
                 {"3.2.2.6", "3.2.2.7", false},
                 {"3.2.2.7", "3.2.3.0", true}};
    // The table decides by the pair of versions, not by the direction alone: rows two and four
    // both move to a higher version, yet only row two keeps the layout.
    for (const Case& c : cases) {
        // The fixture's program version, which a window records when it saves.
        version = c.saved;
        ui::TMainWin& first = MakeWindow();
        first.addToolBar(Qt::LeftToolBarArea, first.MainToolbar());
        first.SaveOnClose();
        EXPECT_EQ(config->ReadVersion(), c.saved);
        window.reset();

        version = c.next;
        ui::TMainWin& next = MakeWindow();
        EXPECT_EQ(next.toolBarArea(next.MainToolbar()),
                  c.kept ? Qt::LeftToolBarArea : Qt::TopToolBarArea)
            << c.saved << " -> " << c.next;
        EXPECT_EQ(ui::TToolbarStore(*config).Load(ui::TToolbarOwner::MainWin).has_value(), c.kept)
            << c.saved << " -> " << c.next;
        // Building the next window records its own version, so a later run compares against that
        // one.
        EXPECT_EQ(config->ReadVersion(), c.next);
        window.reset();
    }
}

TEST_F(MainWinTest, LayoutLivesInAFileBesideTheSettingsWithTheFileLocation) {
    // The location is set before the config manager that reads it is made.
    SetLocation(1);
    config = std::make_unique<config::TConfigManager>(Context());
    config->ReadPrefLocation();
    ui::TToolbarStore store(*config);
    const std::string file = store.LayoutFile(ui::TToolbarOwner::MainWin);
    EXPECT_TRUE(file.ends_with("Tavlets_MainWin_Toolbars.ini")) << file;
    // Eight bytes, with the length given so the leading null is kept; the file and Load must hand
    // back the same bytes.
    store.Save(ui::TToolbarOwner::MainWin, std::string("\0\1layout", 8));
    EXPECT_EQ(ReadText(file), std::string("\0\1layout", 8));
    EXPECT_EQ(store.Load(ui::TToolbarOwner::MainWin), std::string("\0\1layout", 8));
    // Delete removes the layout file itself, not only its contents.
    store.Delete(ui::TToolbarOwner::MainWin);
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace tavlets::testing

namespace tavlets::testing {
namespace {

TEST_F(MainWinTest, ProgramConfigurationIsWrittenToAChosenFileAndReadBack) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    ASSERT_TRUE(Enabled(MainCommand::ImportConfiguration));
    ASSERT_TRUE(Enabled(MainCommand::ExportConfiguration));

    config->SetInteger("Minutes", 37);
    const std::string saved = dir.Path("saved");
    prompt.ScriptFile(saved); // no extension: ".wcfg" is added
    // Triggering the action runs the file dialog, which the prompt answers with the scripted file.
    w.Action(MainCommand::ExportConfiguration)->trigger();
    ASSERT_TRUE(std::filesystem::exists(saved + ".wcfg"));
    EXPECT_EQ(prompt.FileDialogs().back().caption, "Export Program Settings");
    EXPECT_TRUE(prompt.FileDialogs().back().forSaving);
    EXPECT_EQ(prompt.FileDialogs().back().filter,
              "Configuration Files (*.wcfg)|*.wcfg|All Files (*.*)|*.*");

    // A different value is saved, so the import has to bring 37 back from the chosen file.
    config->SetInteger("Minutes", 5);
    config->SaveSettings(0);
    // Records each ReloadRequested the window emits.
    QSignalSpy reload(&w, &ui::TMainWin::ReloadRequested);
    prompt.ScriptFile(saved + ".wcfg");
    w.Action(MainCommand::ImportConfiguration)->trigger();
    EXPECT_EQ(prompt.FileDialogs().back().caption, "Import Program Settings");
    EXPECT_FALSE(prompt.FileDialogs().back().forSaving);
    EXPECT_EQ(config->Integer("Minutes"), 37);
    ASSERT_EQ(reload.count(), 1);
    // The single reload request carries the integer 2 as its first argument.
    EXPECT_EQ(reload.at(0).at(0).toInt(), 2);

    // A cancelled dialog does nothing.
    prompt.ScriptFile(std::nullopt);
    w.Action(MainCommand::ImportConfiguration)->trigger();
    EXPECT_EQ(reload.count(), 1);
    // Every scripted answer was taken, so the cancelled dialog did consume the nullopt.
    EXPECT_TRUE(prompt.AllAnswersUsed());
}

// Before an export the window's place is stored as on close, but the window
// the user goes on working in keeps its state.
TEST_F(MainWinTest, ExportingTheConfigurationLeavesAMaximisedWindowMaximised) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    w.setGeometry(60, 50, 300, 200);
    w.showMaximized();
    ASSERT_TRUE(w.isMaximized());
    prompt.ScriptFile(dir.Path("saved.wcfg"));
    // The export stores the window's place first, as a close would.
    w.Action(MainCommand::ExportConfiguration)->trigger();
    ASSERT_TRUE(std::filesystem::exists(dir.Path("saved.wcfg")));
    EXPECT_TRUE(w.isMaximized());

    // What was stored is the maximised window with its normal place.
    window.reset();
    // Built on the same config that the export wrote.
    ui::TMainWin& next = MakeWindow();
    EXPECT_TRUE(next.isMaximized());
    next.showNormal();
    EXPECT_EQ(next.geometry(), QRect(60, 50, 300, 200));
}

TEST_F(MainWinTest, ConfigurationImportIsDisabledInBrowseAllMode) {
    OpenFiles({"one.tvx"});
    MakeWindow(false, true);
    // Only import is checked here.
    EXPECT_FALSE(Enabled(MainCommand::ImportConfiguration));
}

} // namespace
} // namespace tavlets::testing

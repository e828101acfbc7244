// The main window's file commands: open, reopen, close, the recent-file list
// and the file chooser.

#include "MainWinFixture.h"

#include "RecentFiles.h"
#include "TfrmOpen.h"

namespace tavlets::testing {
namespace {

using ui::MainCommand;

// Each case copies its before list, adds one path and compares. The list keeps its length: adding
// "d" to three places pushes "c" off the bottom, and an empty list has no place to take "a". A
// path already present, matched ignoring case, moves to the top in the spelling added ("C"
// replaces "c"). Blank places fill from the top down, and a path of only spaces changes nothing.
TEST(RecentFiles, AddToMruMovesOrPushesDown) {
    struct Case {
        std::vector<std::string> before;
        std::string path;
        std::vector<std::string> after;
    } cases[] = {
        {{"a", "b", "c"}, "d", {"d", "a", "b"}},  // the last falls off
        {{"a", "b", "c"}, "C", {"C", "a", "b"}},  // found ignoring case, moved up
        {{"a", "b", "c"}, "a", {"a", "b", "c"}},  // already on top
        {{"a", "", ""}, "b", {"b", "a", ""}},     // blank places fill
        {{"a", "b", "c"}, "  ", {"a", "b", "c"}}, // blank paths are ignored
        {{}, "a", {}},                            // no places at all
    };
    for (Case& c : cases) {
        std::vector<std::string> list = c.before;
        ui::AddToMru(list, c.path);
        EXPECT_EQ(list, c.after) << "adding '" << c.path << "'";
    }
    // ReopenEntries keeps the order but leaves out empty and space-only places, so four places
    // give two menu entries.
    EXPECT_EQ(ui::ReopenEntries({"a", "", "b", " "}), (std::vector<std::string>{"a", "b"}));
}

// Typed names are trimmed, put in the folder passed when they have none, and given ".tvx" unless
// they already end in exactly that. The check minds case, so "mine.TVX" becomes "mine.TVX.tvx". A
// name with its own folder keeps it, with ".." resolved, so "/other/../x" becomes "/x.tvx".
TEST(TfrmOpenName, TypedNamesGetFolderAndExtension) {
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"  mine  ", "/last/mine.tvx"},     {"mine.tvx", "/last/mine.tvx"},
        {"mine.TVX", "/last/mine.TVX.tvx"}, {"mine.txt", "/last/mine.txt.tvx"},
        {"/other/x.tvx", "/other/x.tvx"},   {"/other/../x", "/x.tvx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::ResolveTavletFileName(c.typed, "/last"), c.expected) << c.typed;
    }
}

// With the advanced file dialog switched off before each test, the window's file commands take the
// file answers that the tests script on the prompt.
class MainWinFilesTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        config->SetBoolean("Use Advanced File Dialog", false);
    }
    // Saving and reloading the MRU group makes the limit come from the stored settings, not only
    // from the value just set.
    void SetMaxMru(int count) {
        config->SetInteger("Max MRU", count);
        config->SaveSetting("Max MRU");
        config->LoadSettings(config::grp::Mru);
    }
    std::string MakeFile(const std::string& name) {
        const std::string path = DataPath(name);
        EXPECT_TRUE(database->CreateTavletFile(path));
        return path;
    }
    // The answer has to be scripted before OpenFile runs, because the chooser takes the next
    // scripted file when it asks.
    void Open(const std::string& path) {
        prompt.ScriptFile(path);
        window->OpenFile();
    }
};

TEST_F(MainWinFilesTest, OpeningMovesTheFileToTheTopAndMaxMruDropsTheOldest) {
    SetMaxMru(3);
    OpenFiles({"main.tvx"});
    ui::TMainWin& w = MakeWindow();
    const std::string a = MakeFile("a.tvx");
    const std::string b = MakeFile("b.tvx");
    const std::string c = MakeFile("c.tvx");
    const std::string d = MakeFile("d.tvx");
    Open(a);
    Open(b);
    Open(c);
    EXPECT_EQ(config->MruList(), (std::vector<std::string>{c, b, a}));
    EXPECT_EQ(database->FileCount(), 4);
    EXPECT_EQ(w.CurrentFile(), c); // the opened file becomes current
    EXPECT_TRUE(Enabled(MainCommand::CloseFile));

    Open(d); // a fourth new file: the oldest falls off
    EXPECT_EQ(config->MruList(), (std::vector<std::string>{d, c, b}));

    // Closed, then opened again from the list: it moves to the top.
    SetCurrent(b, -2);
    // Closing acts on the current file, so b is closed. Reopening it from the list puts it on top,
    // ahead of d and c, and makes it current again.
    w.CloseFile();
    w.Reopen(b);
    EXPECT_EQ(config->MruList(), (std::vector<std::string>{b, d, c}));
    EXPECT_EQ(w.CurrentFile(), b);

    // The Reopen menu lists them in order; the list survives in the settings.
    std::vector<std::string> items;
    for (QAction* item : w.ReopenMenu()->actions()) {
        items.push_back(item->text().toStdString());
    }
    EXPECT_EQ(items, (std::vector<std::string>{b, d, c}));
    // Reading the MRU group back from the settings gives the same order, so the list was stored as
    // it changed.
    config->LoadSettings(config::grp::Mru);
    EXPECT_EQ(config->MruList(), (std::vector<std::string>{b, d, c}));
}

TEST_F(MainWinFilesTest, OpeningAnOpenFileIsRefused) {
    OpenFiles({"main.tvx"});
    ui::TMainWin& w = MakeWindow();
    Open(DataPath("main.tvx"));
    EXPECT_EQ(prompt.Asked().back().text, "The specified file is already open.");
    EXPECT_EQ(prompt.Asked().back().caption, "Tavlets NewFileAction Error");
    EXPECT_EQ(database->FileCount(), 1);
    (void)w;
}

// two.tvx is current when it is closed. The first remaining file, one.tvx, takes over, the stored
// file list drops two.tvx, and the list shows one.tvx's tavlet "x".
TEST_F(MainWinFilesTest, CloseFileMakesTheFirstRemainingFileCurrent) {
    OpenFiles({"one.tvx", "two.tvx", "three.tvx"});
    SetCurrent(DataPath("two.tvx"), -2);
    AddTavlet("x", "t", true, -1, DataPath("one.tvx"));
    ui::TMainWin& w = MakeWindow();
    w.Action(MainCommand::CloseFile)->trigger();
    EXPECT_EQ(database->FileCount(), 2);
    EXPECT_EQ(w.CurrentFile(), DataPath("one.tvx"));
    EXPECT_EQ(config->FileList(),
              (std::vector<std::string>{DataPath("one.tvx"), DataPath("three.tvx")}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"x"}));
    // Closing again leaves one file open, and with one file left the command is disabled.
    w.CloseFile();
    EXPECT_FALSE(Enabled(MainCommand::CloseFile)); // one file left
}

// Neither an already open file nor one missing from disk opens or asks anything, and one.tvx stays
// current.
TEST_F(MainWinFilesTest, ReopenDoesNothingForAnOpenOrMissingFile) {
    OpenFiles({"one.tvx", "two.tvx"});
    ui::TMainWin& w = MakeWindow();
    config->MruList() = {DataPath("two.tvx"), DataPath("gone.tvx")};
    w.Reopen(DataPath("one.tvx"));
    w.Reopen(DataPath("gone.tvx"));
    EXPECT_EQ(database->FileCount(), 2);
    EXPECT_EQ(w.CurrentFile(), DataPath("one.tvx"));
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(MainWinFilesTest, NewFileCreatesOpensAndShowsIt) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    // The answer has no extension. NewFile creates fresh.tvx, opens it as a second file and makes
    // it current.
    prompt.ScriptFile(DataPath("fresh"));
    w.NewFile();
    EXPECT_TRUE(std::filesystem::exists(DataPath("fresh.tvx")));
    EXPECT_EQ(w.CurrentFile(), DataPath("fresh.tvx"));
    EXPECT_EQ(database->FileCount(), 2);
    EXPECT_EQ(prompt.FileDialogs().back().caption, "Create New Tavlet File");
    EXPECT_TRUE(prompt.FileDialogs().back().forSaving);
}

// Here the chooser is tested on its own, with isOpen asking the database. In open mode OK only
// checks that the file exists, so it is enabled for one.tvx. Accept then refuses it, under a
// caption that differs from the window's.
TEST_F(MainWinFilesTest, TheChooserRefusesAnOpenFileAndKeepsItsAnswers) {
    OpenFiles({"one.tvx"});
    const auto isOpen = [this](const std::string& path) {
        return database->IndexOfFile(path) >= 0;
    };
    ui::TfrmOpen open(*config, prompt, false, isOpen);
    EXPECT_EQ(open.windowTitle().toStdString(), "Open Tavlet File");
    EXPECT_FALSE(open.OkButton()->isEnabled());
    open.NameEdit()->setText(QString::fromStdString(DataPath("nothing.tvx")));
    EXPECT_FALSE(open.OkButton()->isEnabled()); // open mode: the file must exist
    open.NameEdit()->setText(QString::fromStdString(DataPath("one.tvx")));
    EXPECT_TRUE(open.OkButton()->isEnabled());
    EXPECT_FALSE(open.Accept());
    EXPECT_EQ(prompt.Asked().back().text, "The specified file is already open.");
    EXPECT_EQ(prompt.Asked().back().caption, "Tavlets Open Error");

    // In create mode "new" gets ".tvx" and CloseAll() reads back the Close All box. Ticking the
    // don't-ask box still leaves the advanced dialog setting off.
    ui::TfrmOpen create(*config, prompt, true, isOpen);
    EXPECT_EQ(create.windowTitle().toStdString(), "Create New Tavlet File");
    create.NameEdit()->setText(QString::fromStdString(DataPath("new")));
    create.CloseAllButton()->setChecked(true);
    create.DontAskBox()->setChecked(true);
    ASSERT_TRUE(create.Accept());
    EXPECT_EQ(create.ChosenFile(), DataPath("new.tvx"));
    EXPECT_TRUE(create.CloseAll());
    EXPECT_FALSE(config->Boolean("Use Advanced File Dialog"));
}

} // namespace
} // namespace tavlets::testing

// TDatabase: the open files, the dialogs of opening, categories and the tree.

#include "StoreTestSupport.h"

#include "store/TDatabase.h"

#include <filesystem>
#include <map>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

// Fixture giving each test one TDatabase built on the shared files_ and prompt_. The tests change
// settings_ after db_ is built and expect db_ to see the change, for example DefaultDataFile and
// CurrentFile. settings_ is declared before db_, so by the language's member order it is
// constructed first; swapping the two declarations would hand db_ an unconstructed object.
class Database : public StoreTest {
protected:
    // Creates an empty data file under the test folder through a short-lived TDataFile and returns
    // its full path. The file is not opened in db_; tests still call OpenTavletFile themselves.
    std::string NewFile(const std::string& name) {
        const std::string path = PathOf(name);
        TDataFile file(files_, prompt_, path, false);
        EXPECT_TRUE(file.CreateEmpty());
        return path;
    }
    // Collects the caption of every message box the scripted prompt recorded, in order, so a test
    // can check which dialog came last.
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const auto& a : prompt_.Asked()) {
            out.push_back(a.caption);
        }
        return out;
    }

    DatabaseSettings settings_;
    // Several tests build a second TDatabase on the same files_ and prompt_ to act as another
    // program sharing the file with this one.
    TDatabase db_{files_, prompt_, settings_};
};

// The question asked after a file could not be opened or created. It offers to pick another file
// instead.
const std::string SelectNew = "Do you want to select a new file?";

} // namespace

// Paths that differ only in letter case name one open file. A second open of such a path adds
// nothing and asks no question.
TEST_F(Database, OpensAFileOnceWhateverTheCaseOfItsPath) {
    std::string path = NewFile("Tavlets.tvx");
    ASSERT_TRUE(db_.OpenTavletFile(path));
    // The path is passed as a variable because OpenTavletFile may rewrite it to the file the user
    // picks, as the missing-file test shows.
    std::string other = PathOf("TAVLETS.TVX");
    ASSERT_TRUE(db_.OpenTavletFile(other));
    EXPECT_EQ(db_.FileCount(), 1);
    EXPECT_EQ(db_.IndexOfFile(PathOf("tavlets.tvx")), 0);
    EXPECT_TRUE(prompt_.Asked().empty());

    std::string second = NewFile("second.tvx");
    ASSERT_TRUE(db_.OpenTavletFile(second));
    std::vector<std::string> names;
    db_.GetOpenFileNames(names);
    // Listed names keep the casing of the first open, not of the later uppercase one, and stay in
    // the order the files were opened.
    EXPECT_EQ(names, (std::vector<std::string>{path, second}));
    // Closing by yet another casing removes the first file, so the second moves down to index 0.
    db_.CloseTavletFile(PathOf("TAVLETS.tvx"));
    EXPECT_EQ(db_.FileCount(), 1);
    EXPECT_EQ(db_.IndexOfFile(second), 0);
    db_.CloseAllTavletFiles();
    EXPECT_EQ(db_.FileCount(), 0);
}

// A missing file that matches DefaultDataFile, compared without case, is created silently. The new
// file has the 24 bytes of every newly created empty file in these tests.
TEST_F(Database, MissingDefaultFileIsCreatedWithoutAsking) {
    settings_.DefaultDataFile = PathOf("default.tvx");
    std::string path = PathOf("DEFAULT.tvx");
    ASSERT_TRUE(db_.OpenTavletFile(path));
    EXPECT_TRUE(prompt_.Asked().empty());
    EXPECT_EQ(ReadFileBytes(path).size(), 24u);
    EXPECT_EQ(db_.FileCount(), 1);
}

// The missing-file question has three answers: Cancel gives up, Yes creates the file, and No leads
// to the select-a-new-file question.
TEST_F(Database, MissingFileQuestionAnswers) {
    const std::string question = "\", does not exist.\r\nDo you want to create the file?";
    {
        SCOPED_TRACE("Cancel gives up");
        std::string path = PathOf("a.tvx");
        prompt_.ScriptAnswer(PromptAnswer::Cancel);
        EXPECT_FALSE(db_.OpenTavletFile(path));
        EXPECT_EQ(db_.FileCount(), 0);
        ASSERT_EQ(prompt_.Asked().size(), 1u);
        EXPECT_EQ(prompt_.Asked()[0].caption, "Tavlets dBase.Open");
        EXPECT_EQ(prompt_.Asked()[0].text, "The file, \"" + path + question);
        EXPECT_EQ(prompt_.Asked()[0].buttons, PromptButtons::YesNoCancel);
        EXPECT_EQ(prompt_.Asked()[0].icon, PromptIcon::Question);
        // Cancelling must not leave a file behind on disk.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    {
        SCOPED_TRACE("Yes creates it");
        std::string path = PathOf("b.tvx");
        prompt_.ScriptAnswer(PromptAnswer::Yes);
        EXPECT_TRUE(db_.OpenTavletFile(path));
        EXPECT_EQ(db_.FileCount(), 1);
        EXPECT_EQ(ReadFileBytes(path).size(), 24u);
    }
    {
        SCOPED_TRACE("No, select a new file, dialog cancelled: the same path again");
        std::string path = PathOf("c.tvx");
        // The answers are used in this order: No to creating, Yes to picking another file, no file
        // from the dialog, then Cancel. An empty dialog result goes back to the create question
        // for the same path, so three boxes are asked: create, select-new, create again.
        prompt_.ScriptAnswer(PromptAnswer::No);
        prompt_.ScriptAnswer(PromptAnswer::Yes);
        prompt_.ScriptFile(std::nullopt);
        prompt_.ScriptAnswer(PromptAnswer::Cancel);
        const std::size_t before = prompt_.Asked().size();
        EXPECT_FALSE(db_.OpenTavletFile(path));
        ASSERT_EQ(prompt_.Asked().size(), before + 3);
        EXPECT_EQ(prompt_.Asked()[before + 1].caption, "Tavlets dBase.PromptNewFile");
        EXPECT_EQ(prompt_.Asked()[before + 1].text, SelectNew);
        EXPECT_EQ(prompt_.Asked()[before + 2].text, "The file, \"" + path + question);
        ASSERT_EQ(prompt_.FileDialogs().size(), 1u);
        EXPECT_EQ(prompt_.FileDialogs()[0].caption, "Select a Tavlets File");
        EXPECT_EQ(prompt_.FileDialogs()[0].filter,
                  "Tavlets Files (*.tvx)|*.tvx|All Files (*.*)|*.*");
        // The file dialog starts in the folder of the path that was asked about.
        EXPECT_EQ(prompt_.FileDialogs()[0].initialFolder, dir_.string());
    }
    {
        SCOPED_TRACE("No, select a new file, an existing one chosen");
        std::string path = PathOf("d.tvx");
        const std::string chosen = NewFile("chosen.tvx");
        prompt_.ScriptAnswer(PromptAnswer::No);
        prompt_.ScriptAnswer(PromptAnswer::Yes);
        // The chosen file exists, so no further question is asked, and the caller's path is
        // overwritten with the chosen one.
        prompt_.ScriptFile(chosen);
        EXPECT_TRUE(db_.OpenTavletFile(path));
        EXPECT_EQ(path, chosen);
        EXPECT_GE(db_.IndexOfFile(chosen), 0);
    }
    // Every scripted answer must have been consumed; an unused answer would mean some step asked
    // fewer questions than these cases expect.
    EXPECT_TRUE(prompt_.AllAnswersUsed());
}

TEST_F(Database, FilesThatCannotBeCreatedOrRead) {
    // A plain file named "plain" makes any path under "plain/" impossible to create, because its
    // folder is a file.
    WriteFileBytes(PathOf("plain"), "x");
    {
        SCOPED_TRACE("creation refused");
        std::string path = PathOf("plain/sub.tvx"); // a folder that is a file
        // The scripted prompt hands queued answers to OK boxes too.
        prompt_.ScriptAnswer(PromptAnswer::Yes);
        // The answers are Yes to creating, Ok to dismiss the error box, and No to picking another
        // file, hence three boxes.
        prompt_.ScriptAnswer(PromptAnswer::Ok);
        prompt_.ScriptAnswer(PromptAnswer::No);
        EXPECT_FALSE(db_.OpenTavletFile(path));
        ASSERT_EQ(prompt_.Asked().size(), 3u);
        EXPECT_EQ(prompt_.Asked()[1].text,
                  "The file, \"" + path +
                      "\", could not be created.\r\nPlease make sure that you have permission "
                      "to write to the specified location.");
        EXPECT_EQ(prompt_.Asked()[1].icon, PromptIcon::Error);
        EXPECT_EQ(prompt_.Asked()[2].text, SelectNew);
    }
    {
        SCOPED_TRACE("a default file that cannot be created is not tried forever");
        // A default file is created without asking. When that creation fails, the error is
        // followed by the select-new question instead of another silent attempt. The answers are
        // Ok for the error and Cancel for the question.
        settings_.DefaultDataFile = PathOf("plain/default.tvx");
        std::string path = settings_.DefaultDataFile;
        prompt_.ScriptAnswer(PromptAnswer::Ok);
        prompt_.ScriptAnswer(PromptAnswer::Cancel);
        EXPECT_FALSE(db_.OpenTavletFile(path));
        EXPECT_EQ(Captions().back(), "Tavlets dBase.PromptNewFile");
    }
    {
        SCOPED_TRACE("not a data file");
        std::string path = PathOf("notes.txt");
        WriteFileBytes(path, "just some text");
        // Ok dismisses the format error and No declines another file.
        prompt_.ScriptAnswer(PromptAnswer::Ok);
        prompt_.ScriptAnswer(PromptAnswer::No);
        const std::size_t before = prompt_.Asked().size();
        EXPECT_FALSE(db_.OpenTavletFile(path));
        EXPECT_EQ(prompt_.Asked()[before].text,
                  "The file, \"" + path + "\", is not a recognized file format");
        EXPECT_EQ(prompt_.Asked()[before].caption, "Tavlets dBase.Open");
        EXPECT_EQ(prompt_.Asked()[before + 1].text, SelectNew);
    }
    {
        SCOPED_TRACE("a damaged file says what is wrong and offers a repair");
        std::string path = PathOf("damaged.tvx");
        Bytes b = File2003({{1, 3, 0, "x"}});
        // Overwrites four bytes at offset 8 of an otherwise valid file so that it fails to load.
        PutU32(b, 8, 50);
        WriteFileBytes(path, b);
        prompt_.ScriptAnswer(PromptAnswer::No); // no repair
        prompt_.ScriptAnswer(PromptAnswer::No); // no other file
        EXPECT_FALSE(db_.OpenTavletFile(path));
        const auto& asked = prompt_.Asked();
        const std::string& text = asked[asked.size() - 2].text;
        // rfind with position 0 checks that the message begins with this prefix; the reason for
        // the damage follows it.
        EXPECT_EQ(text.rfind("The file \"" + path + "\" is damaged: ", 0), 0u) << text;
        EXPECT_NE(text.find("\r\nDo you want Tavlets to repair it?"), std::string::npos) << text;
        EXPECT_EQ(asked.back().text, SelectNew);
        // Declining the repair must leave the file byte for byte as written.
        EXPECT_EQ(ReadFileBytes(path), b);
    }
    {
        SCOPED_TRACE("a declined conversion offers another file");
        std::string path = PathOf("old.tvx");
        // An old-version file is offered for conversion. The first No declines it and the second
        // declines picking another file.
        WriteFileBytes(path, OldFile(2001, {Old("a", "b")}));
        prompt_.ScriptAnswer(PromptAnswer::No);
        prompt_.ScriptAnswer(PromptAnswer::No);
        EXPECT_FALSE(db_.OpenTavletFile(path));
        EXPECT_EQ(prompt_.Asked().back().text, SelectNew);
    }
    // None of the failed attempts may leave a file in the open list.
    EXPECT_EQ(db_.FileCount(), 0);
    EXPECT_TRUE(prompt_.AllAnswersUsed());
}

// CreateTavletFile also makes the missing "made" folder and returns a ready file, but it does not
// add the file to the open list.
TEST_F(Database, CreateTavletFile) {
    const std::string path = PathOf("made/new.tvx");
    auto file = db_.CreateTavletFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Status(), dfsReady);
    EXPECT_EQ(db_.FileCount(), 0);
    EXPECT_EQ(ReadFileBytes(path).size(), 24u);

    WriteFileBytes(PathOf("plain"), "x");
    // Failure returns an empty result and shows one error box under the NewFile caption.
    EXPECT_FALSE(db_.CreateTavletFile(PathOf("plain/x.tvx")));
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].caption, "Tavlets dBase.NewFile");
    EXPECT_EQ(prompt_.Asked()[0].text,
              "The file could not be created.\r\nPlease make sure that you have permission to "
              "write to the specified location");
}

// GetOpenFileNames also checks settings_.CurrentFile. A path naming an open file in any casing is
// kept as given, and a path naming no open file is reset to the first open file.
TEST_F(Database, CurrentFileIsRepaired) {
    std::string a = NewFile("a.tvx");
    std::string b = NewFile("b.tvx");
    db_.OpenTavletFile(a);
    db_.OpenTavletFile(b);
    std::vector<std::string> names;
    settings_.CurrentFile = PathOf("B.TVX");
    db_.GetOpenFileNames(names);
    EXPECT_EQ(settings_.CurrentFile, PathOf("B.TVX"));
    settings_.CurrentFile = PathOf("closed.tvx");
    db_.GetOpenFileNames(names);
    EXPECT_EQ(settings_.CurrentFile, a);
}

TEST_F(Database, TavletsScopesAndLocking) {
    std::string path = NewFile("t.tvx");
    ASSERT_TRUE(db_.OpenTavletFile(path));
    // While locked, the file reports an open count of 1 across the saves; UnlockFile brings it
    // back to 0.
    ASSERT_TRUE(db_.LockFile(path));
    // A tavlet id of -1 asks for a new tavlet; the first one in an empty file gets id 0. This call
    // takes the notes before the text, as the load check further down shows.
    const std::int32_t id = db_.SaveTavlet(path, -1, "notes", "text", Head("abc"));
    ASSERT_EQ(id, 0);
    TScopeArray scopes(2);
    scopes[0].Title.Assign("Mail");
    scopes[1].Title.Assign("Editor");
    scopes[1].Flags = 7;
    db_.SaveScope(path, id, scopes, 0);
    EXPECT_EQ(db_.File(0).OpenCount(), 1);
    db_.UnlockFile(path);
    EXPECT_EQ(db_.File(0).OpenCount(), 0);

    // A separate TDatabase reads what db_ wrote, so scopes and the global scope must have reached
    // the file, not only db_'s memory.
    TDatabase other(files_, prompt_, settings_);
    std::string same = path;
    ASSERT_TRUE(other.OpenTavletFile(same));
    TScopeArray loaded;
    // Preset to 9 so the check shows that LoadScope overwrites it with the stored value.
    std::uint8_t global = 9;
    ASSERT_TRUE(other.LoadScope(path, id, loaded, global));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].Title.Str(), "Editor");
    EXPECT_EQ(loaded[1].Flags, 7u);
    EXPECT_EQ(global, 0);
    TMemRecArray rows;
    other.ListTavlets(path, CatTopLevel, rows);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Get(0).GlobalScope, 0);
    EXPECT_EQ(rows.Get(0).Scopes.size(), 2u);

    // Saving an empty scope array with global scope 1 clears the stored scopes.
    db_.SaveScope(path, id, {}, 1);
    ASSERT_TRUE(db_.LoadScope(path, id, loaded, global));
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(global, 1);

    db_.SetTavletEnabled(path, id, false);
    TTavletHead head;
    std::string text, notes;
    ASSERT_TRUE(db_.LoadTavlet(path, id, head, text, notes));
    EXPECT_EQ(head.Enabled, 0);
    EXPECT_EQ(text, "text");
    EXPECT_EQ(notes, "notes");
    EXPECT_TRUE(db_.DeleteTavlet(path, id));
    // After the delete no tavlet is counted.
    EXPECT_EQ(db_.CountTavlets(path, 5, rows), 0);
    // A path that is not open does nothing.
    EXPECT_EQ(db_.SaveTavlet(PathOf("other.tvx"), -1, "", "x", Head("x")), -1);
}

// ListFileTavlets reads a file that need not be open, here files in three older versions written
// by OldFile.
TEST_F(Database, ListFileTavletsOfEveryVersion) {
    for (const int version : {1000, 2001, 2002}) {
        SCOPED_TRACE(version);
        const std::string path = PathOf("v" + std::to_string(version) + ".tvx");
        WriteFileBytes(path, OldFile(version, {Old("one", "first"), Old("two", "second")}));
        std::vector<TImportRec> list;
        db_.ListFileTavlets(path, list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[1].Head.Name.Str(), "two");
        EXPECT_EQ(list[1].Replacement, "second");
    }
    std::string path = NewFile("new.tvx");
    {
        // The inner scope ends this TDataFile before the list is read, so the tavlet is in the
        // file first.
        TDataFile file(files_, prompt_, path, true);
        file.SaveTavlet(-1, Head("long"), "text", std::string(70, 'n'));
    }
    std::vector<TImportRec> list;
    db_.ListFileTavlets(path, list, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Replacement, "text");
    // The whole notes are carried over, not only the 50 characters of the list.
    EXPECT_EQ(list[0].Notes, std::string(70, 'n'));

    const std::string cut = PathOf("cut.tvx");
    // Two stray bytes after the last tavlet make the reader hit the end of the file. The complete
    // tavlet is still listed, and an error box reports the cause.
    WriteFileBytes(cut, OldFile(2001, {Old("one", "first")}) + "xx");
    list.clear();
    db_.ListFileTavlets(cut, list, 2001);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(prompt_.Asked().back().caption, "Tavlets dBase.ListTavlets");
    EXPECT_EQ(prompt_.Asked().back().text,
              "Could not read the file, \"" + cut +
                  "\", due to the following error:\r\nReached the end of the file.");
}

TEST_F(Database, CategoryIdsNamesAndMoves) {
    std::string path = NewFile("c.tvx");
    ASSERT_TRUE(db_.OpenTavletFile(path));
    // Ids start at 0 and count up in an empty file.
    EXPECT_EQ(db_.NewCategory(path, "First", CatTopLevel), 0);
    EXPECT_EQ(db_.NewCategory(path, "Second", CatTopLevel), 1);
    db_.DeleteCategory(path, 0);
    // The deleted id 0 is given out again. A 30-letter name is stored cut to 25 letters, under
    // parent 1.
    EXPECT_EQ(db_.NewCategory(path, std::string(30, 'L'), 1), 0);
    TCatArray cats = db_.File(0).GetCategories();
    ASSERT_EQ(cats.size(), 2u);
    EXPECT_EQ(cats[0].Name.Str(), std::string(25, 'L'));
    EXPECT_EQ(cats[0].ParentID, 1);

    EXPECT_TRUE(db_.RenameCategory(path, 1, "Renamed"));
    EXPECT_EQ(db_.File(0).GetCategories()[1].Name.Str(), "Renamed");

    // 2 under 0 under 1: moving 1 under 2 or under itself is refused.
    ASSERT_EQ(db_.NewCategory(path, "Deep", 0), 2);
    const Bytes before = ReadFileBytes(path);
    // Targets 2, a grandchild, 0, a child, and 1, itself, are each refused with the same message.
    for (const std::int32_t target : {2, 0, 1}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(db_.MoveCategory(path, 1, target));
    }
    ASSERT_EQ(prompt_.Asked().size(), 3u);
    for (const auto& asked : prompt_.Asked()) {
        EXPECT_EQ(asked.caption, "Tavlets dBase.MoveCategory");
        EXPECT_EQ(asked.text, "The category, \"Renamed\", cannot be moved into itself or into "
                              "one of its own subcategories.");
    }
    // A target id that does not exist is refused with its own message.
    EXPECT_FALSE(db_.MoveCategory(path, 1, 99));
    EXPECT_EQ(prompt_.Asked().back().text, "The category, \"Renamed\", cannot be moved: the "
                                           "category to move it into does not exist.");
    // No refused move may write to the file, and the parent of 1 stays at top level.
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(db_.File(0).GetCategories()[1].ParentID, CatTopLevel);

    // Moving 2 to the top first breaks the chain, so 1 may then go under 2. The change is checked
    // by reading the file again from disk.
    EXPECT_TRUE(db_.MoveCategory(path, 2, CatTopLevel));
    EXPECT_TRUE(db_.MoveCategory(path, 1, 2));
    TDataFile reread(files_, prompt_, path, true);
    EXPECT_EQ(reread.GetCategories()[1].ParentID, 2);
}

TEST_F(Database, TwoProgramsAddingCategoriesGetDifferentIds) {
    std::string path = NewFile("shared.tvx");
    DatabaseSettings otherSettings;
    TDatabase other(files_, prompt_, otherSettings);
    std::string otherPath = path;
    ASSERT_TRUE(db_.OpenTavletFile(path));
    ASSERT_TRUE(other.OpenTavletFile(otherPath));
    // B takes id 0. A, whose loaded copy has no categories, gets id 1 and not 0, so new ids are
    // counted from the file as it stands.
    EXPECT_EQ(other.NewCategory(otherPath, "Made by B", CatTopLevel), 0);
    EXPECT_EQ(db_.NewCategory(path, "Made by A", CatTopLevel), 1);
    TDataFile reread(files_, prompt_, path, true);
    const TCatArray cats = reread.GetCategories();
    ASSERT_EQ(cats.size(), 2u);
    EXPECT_EQ(cats[0].Name.Str(), "Made by B");
    EXPECT_EQ(cats[1].Name.Str(), "Made by A");
}

// Two programs on one file, each changing categories the other changed since
// it last loaded: every change is made on the category as the file holds it,
// so none is overwritten with stale fields.
TEST_F(Database, CategoryChangesOfAnotherProgramAreBuiltOn) {
    std::string path = NewFile("shared.tvx");
    ASSERT_TRUE(db_.OpenTavletFile(path));
    for (const char* name : {"Letters", "Work", "Home", "Old", "Outer", "Inner"}) {
        db_.NewCategory(path, name, CatTopLevel); // ids 0 to 5
    }
    DatabaseSettings otherSettings;
    TDatabase other(files_, prompt_, otherSettings);
    std::string otherPath = path;
    ASSERT_TRUE(other.OpenTavletFile(otherPath)); // B has loaded all six

    // A renames, then B, which knows only the old name, moves.
    ASSERT_TRUE(db_.RenameCategory(path, 0, "Mail"));
    ASSERT_TRUE(other.MoveCategory(otherPath, 0, 1));
    // B moves, then A, which knows only the old parent, renames.
    ASSERT_TRUE(other.MoveCategory(otherPath, 2, 1));
    ASSERT_TRUE(db_.RenameCategory(path, 2, "House"));
    // A deletes; B neither renames nor moves it back into the file.
    db_.DeleteCategory(path, 3);
    // B's copy still lists category 3, yet both calls fail, so the deleted category stays deleted.
    EXPECT_FALSE(other.RenameCategory(otherPath, 3, "Older"));
    EXPECT_FALSE(other.MoveCategory(otherPath, 3, 1));
    // A puts Inner under Outer; B, which still sees Inner at the top, may not
    // put Outer under Inner: the two would be each other's ancestor.
    ASSERT_TRUE(db_.MoveCategory(path, 5, 4));
    EXPECT_FALSE(other.MoveCategory(otherPath, 4, 5));
    ASSERT_FALSE(prompt_.Asked().empty());
    EXPECT_EQ(prompt_.Asked().back().text, "The category, \"Outer\", cannot be moved into itself "
                                           "or into one of its own subcategories.");

    TDataFile reread(files_, prompt_, path, true);
    std::map<std::int32_t, std::pair<std::string, std::int32_t>> cats;
    for (const TCatRec& c : reread.GetCategories()) {
        cats[c.ID] = {c.Name.Str(), c.ParentID};
    }
    using Cat = std::pair<std::string, std::int32_t>;
    // Every change from both programs survives: Mail is under Work, House is under Work, 3 is gone
    // and Inner is under Outer.
    EXPECT_EQ(cats, (std::map<std::int32_t, Cat>{{0, {"Mail", 1}},
                                                 {1, {"Work", CatTopLevel}},
                                                 {2, {"House", 1}},
                                                 {4, {"Outer", CatTopLevel}},
                                                 {5, {"Inner", 4}}}));
}

// The suffix column sorts by the letters the list shows: with "Use J Suffix"
// the form that is i otherwise is written j.
TEST_F(Database, SuffixColumnSortsByTheLettersShown) {
    std::string path = NewFile("suffix.tvx");
    ASSERT_TRUE(db_.OpenTavletFile(path));
    TTavletHead ij = Head("ij and l"); // "i,l", or "j,l" with the switch
    ij.SuffixMask = SuffixLetters::Mask(SuffixLetters::IjForm) | SuffixLetters::Mask(6);
    TTavletHead custom = Head("custom j"); // "j" either way
    custom.SuffixMask = SuffixLetters::Mask(SuffixLetters::CustomForm);
    custom.CustomSuffix = 'j';
    db_.SaveTavlet(path, -1, "", "text", ij);
    db_.SaveTavlet(path, -1, "", "text", custom);

    // Lists the top-level tavlets again and returns the name of the first row.
    const auto firstName = [&] {
        TMemRecArray rows;
        db_.ListTavlets(path, CatTopLevel, rows);
        return rows.Get(0).Name.Str();
    };
    for (const bool useJ : {false, true}) {
        SCOPED_TRACE(useJ ? "Use J Suffix" : "i");
        // The suffix letters are replaced between the two sorts, and SortTavlets uses the settings
        // as they are at the time of the call.
        settings_.Suffixes = SuffixLetters(useJ);
        db_.SortTavlets(path, 6, true);
        // "I,L" < "J" without the switch; "J" < "J,L" with it.
        EXPECT_EQ(firstName(), useJ ? "custom j" : "ij and l");
        db_.SortTavlets(path, 6, false);
        EXPECT_EQ(firstName(), useJ ? "ij and l" : "custom j");
    }
}

// BuildCategoryTree makes one root per open file, named after the file, with StateIndex
// CatTopLevel and Data holding the file's index.
TEST_F(Database, CategoryTree) {
    std::string path = NewFile("tree.tvx");
    std::string second = NewFile("other.tvx");
    ASSERT_TRUE(db_.OpenTavletFile(path));
    ASSERT_TRUE(db_.OpenTavletFile(second));
    db_.NewCategory(path, "zeta", CatTopLevel);  // 0
    db_.NewCategory(path, "Alpha", CatTopLevel); // 1
    db_.NewCategory(path, "inner", 1);           // 2
    db_.NewCategory(path, "innermost", 2);       // 3

    TCategoryTree tree;
    db_.BuildCategoryTree(tree);
    ASSERT_EQ(tree.Roots.size(), 2u);
    EXPECT_EQ(tree.Roots[0]->Caption, "All Categories (tree.tvx)");
    EXPECT_EQ(tree.Roots[0]->StateIndex, CatTopLevel);
    EXPECT_EQ(tree.Roots[1]->Data, 1);
    ASSERT_EQ(tree.Roots[0]->Children.size(), 1u);
    // Before expansion a root holds only the Unassigned node.
    EXPECT_EQ(tree.Roots[0]->Children[0]->Caption, "* Unassigned *");
    EXPECT_EQ(tree.Roots[0]->ImageIndex, 7);
    EXPECT_EQ(tree.Roots[0]->SelectedIndex, 8);

    TCategoryNode& root = *tree.Roots[0];
    // Expanding lists the categories sorted regardless of case, "Alpha" before "zeta", and puts
    // Unassigned last.
    db_.ExpandCategoryNode(tree, root);
    ASSERT_EQ(root.Children.size(), 3u);
    EXPECT_EQ(root.Children[0]->Caption, "Alpha");
    EXPECT_EQ(root.Children[1]->Caption, "zeta");
    EXPECT_EQ(root.Children[2]->StateIndex, CatUnassigned);
    ASSERT_EQ(root.Children[0]->Children.size(), 1u);
    // A category with subcategories gets a single placeholder child with no image until it is
    // expanded. A category without subcategories gets none.
    EXPECT_EQ(root.Children[0]->Children[0]->StateIndex, CatPlaceholder);
    EXPECT_EQ(root.Children[0]->Children[0]->ImageIndex, -1);
    EXPECT_TRUE(root.Children[1]->Children.empty());

    // Selecting a deep id expands the nodes along its parent chain and records the node in
    // tree.Selected.
    TCategoryNode* node = db_.SelectCategoryNode(tree, 3, path);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->Caption, "innermost");
    EXPECT_EQ(node->Parent->Caption, "inner");
    EXPECT_EQ(tree.Selected, node);
    EXPECT_EQ(db_.SelectCategoryNode(tree, CatUnassigned, path)->Caption, "* Unassigned *");
    EXPECT_EQ(db_.SelectCategoryNode(tree, CatTopLevel, second), tree.Roots[1].get());
    // An unknown id falls back to the file's root, and so does an empty path, which falls back to
    // the first root.
    EXPECT_EQ(db_.SelectCategoryNode(tree, 42, path), tree.Roots[0].get());
    EXPECT_EQ(db_.SelectCategoryNode(tree, 1, ""), tree.Roots[0].get());
}

// A parent chain that is circular already (a damaged file) neither hangs the
// tree nor the move check.
TEST_F(Database, CircularCategoriesInAFileAreSurvived) {
    // The two records built here form the circular chain described above.
    Bytes a(34, '\0'), b(34, '\0');
    a[0] = 1;
    a[1] = 'a';
    PutU32(a, 26, 0);
    PutU32(a, 30, 1);
    b[0] = 1;
    b[1] = 'b';
    PutU32(b, 26, 1);
    PutU32(b, 30, 0);
    std::string path = PathOf("loop.tvx");
    WriteFileBytes(path, File2003({{1, 1, 0, a}, {1, 1, 1, b}}));
    ASSERT_TRUE(db_.OpenTavletFile(path));
    TCategoryTree tree;
    db_.BuildCategoryTree(tree);
    // The chain of 0 never reaches the top, so selection falls back to the root instead of
    // looping.
    EXPECT_EQ(db_.SelectCategoryNode(tree, 0, path), tree.Roots[0].get());
    // The move check ends as well, and moving 0 to the top level is allowed.
    EXPECT_TRUE(db_.MoveCategory(path, 0, CatTopLevel));
}

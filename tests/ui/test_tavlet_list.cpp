// The tavlet list of the main window: its rows, sorting, finding, deleting,
// enabling and disabling, and what the editor is asked for.

#include "MainWinFixture.h"

#include "TTavletDragData.h"
#include "TavletRowText.h"

#include <QHeaderView>
#include <QMimeData>

namespace tavlets::testing {
namespace {

using ui::MainCommand;

// The click lands 5 pixels inside the left edge of the column's section and halfway down the
// header, in viewport coordinates, which is where sectionViewportPosition measures from.
void ClickHeader(ui::TMainWin& w, int column) {
    QHeaderView* header = w.List()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

TEST_F(MainWinTest, DeleteAsksAboutItemOrItemsAndDeletesOnYes) {
    OpenFiles({"one.tvx"});
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        AddTavlet(name);
    }
    ui::TMainWin& w = MakeWindow();
    // The list sorts by name at first, so rows 0 to 4 are a to e.
    ASSERT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    SelectRows({1});
    prompt.ScriptAnswer(PromptAnswer::No);
    // With true the user is asked first; the scripted No leaves all five rows.
    w.DeleteSelected(true);
    // One selected row gets the singular wording; three rows below get the plural.
    EXPECT_EQ(prompt.Asked().back().text, "Are you sure you want to delete the selected item?");
    EXPECT_EQ(prompt.Asked().back().caption, "Confirm Delete");
    EXPECT_EQ(w.ViewRecords().Count(), 5); // No keeps them

    SelectRows({1, 3, 4});
    prompt.ScriptAnswer(PromptAnswer::Yes);
    w.DeleteSelected(true);
    EXPECT_EQ(prompt.Asked().back().text, "Are you sure you want to delete the selected items?");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(database->File(0).Rows().Count(), 2); // gone from the file too
    // After the deletion one row of the list is still selected.
    EXPECT_EQ(w.List()->SelectedRows().size(), 1);

    // The Delete key does the same.
    SelectRows({0});
    prompt.ScriptAnswer(PromptAnswer::Yes);
    // The Delete key goes through the same confirmation, taking the Yes scripted just above.
    QTest::keyClick(w.List(), Qt::Key_Delete);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c"}));
    // Every scripted answer was consumed, so each delete asked exactly as often as answers were
    // given.
    EXPECT_TRUE(prompt.AllAnswersUsed());
}

TEST_F(MainWinTest, DeleteKeyDoesNothingInBrowseMode) {
    OpenFiles({"one.tvx"});
    AddTavlet("a");
    ui::TMainWin& w = MakeWindow(true);
    SelectRows({0});
    QTest::keyClick(w.List(), Qt::Key_Delete); // no question: the script is empty
    // Nothing was scripted, so any question or deletion in browse mode would show up here or in
    // the count.
    EXPECT_EQ(w.ViewRecords().Count(), 1);
}

TEST_F(MainWinTest, EnableDisableTogglesEachSelectedTavletByItself) {
    OpenFiles({"one.tvx"});
    AddTavlet("a", "x", true);
    AddTavlet("b", "x", false);
    AddTavlet("c", "x", true);
    ui::TMainWin& w = MakeWindow();
    SelectRows({1});
    // With only disabled b selected the action offers Enable; once enabled a joins, it offers
    // Disable, yet triggering flips each row alone: a goes 1 to 0 and b 0 to 1.
    EXPECT_EQ(w.Action(MainCommand::Enable)->text().toStdString(), "Enable &Tavlet");
    SelectRows({0, 1});
    EXPECT_EQ(w.Action(MainCommand::Enable)->text().toStdString(), "Disable &Tavlet");

    w.Action(MainCommand::Enable)->trigger();
    const TMemRecArray& rows = w.ViewRecords();
    EXPECT_EQ(rows.Get(0).Enabled, 0);
    EXPECT_EQ(rows.Get(1).Enabled, 1);
    EXPECT_EQ(rows.Get(2).Enabled, 1); // not selected
    // In the file as well, and the selection stays.
    TTavletHead head;
    std::string text, notes;
    // Reloading from the file shows the new flag was written, not only changed in the view.
    ASSERT_TRUE(database->LoadTavlet(DataPath("one.tvx"), rows.Get(0).RecordId, head, text, notes));
    EXPECT_EQ(head.Enabled, 0);
    EXPECT_EQ(w.List()->SelectedRows(), (QList<int>{0, 1}));
    // A disabled row is drawn in italics, an enabled one not.
    EXPECT_TRUE(w.Model()->data(w.Model()->index(0, 1), Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(w.Model()->data(w.Model()->index(1, 1), Qt::FontRole).value<QFont>().italic());
}

TEST_F(MainWinTest, ModifiedTwiceThenNumberSortsAsTheHeaderSays) {
    OpenFiles({"one.tvx"});
    // Ids follow creation order, and each Pause keeps the modified times apart.
    const std::int32_t c = AddTavlet("c"); // id 0
    Pause();
    const std::int32_t a = AddTavlet("a"); // id 1
    Pause();
    AddTavlet("b"); // id 2
    Pause();
    TTavletHead head;
    std::string text, notes;
    // Saved again: c, then a become the newest.
    for (std::int32_t id : {c, a}) {
        ASSERT_TRUE(database->LoadTavlet(DataPath("one.tvx"), id, head, text, notes));
        // Saving under an existing id rewrites that tavlet, so after the loop the oldest to newest
        // are b, c, a.
        database->SaveTavlet(DataPath("one.tvx"), id, notes, text, head);
        Pause();
    }
    ui::TMainWin& w = MakeWindow();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"})); // by name

    // Column 4 is Modified: ascending gives b, c, a and stores sort method 3.
    ClickHeader(w, 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(config->Integer("Sort Method"), 3);
    EXPECT_TRUE(config->Boolean("Sort Ascend"));
    // A second click on the same header flips to descending: a, c, b.
    ClickHeader(w, 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_FALSE(config->Boolean("Sort Ascend"));
    // Column 0 sorts by id, c(0), a(1), b(2), with method 2, and a new column starts ascending
    // again.
    ClickHeader(w, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(config->Integer("Sort Method"), 2);
    EXPECT_TRUE(config->Boolean("Sort Ascend"));
}

TEST_F(MainWinTest, FindNextWalksDownAndStopsAtTheEnd) {
    OpenFiles({"one.tvx"});
    AddTavlet("alpha", "nothing");
    AddTavlet("beta", "has Needle inside");
    AddTavlet("gamma", "nothing");
    AddTavlet("needle", "x");
    ui::TMainWin& w = MakeWindow();

    // Setting the text selects the first match at once, without FindNext.
    w.SetFindText("needle", false); // case ignored: the text of "beta" first
    EXPECT_TRUE(Enabled(MainCommand::FindNext));
    EXPECT_EQ(w.List()->SelectedRows(), (QList<int>{1}));
    // FindNext goes on below the current row to "needle" at row 3, which matches by name.
    EXPECT_TRUE(w.FindNext());
    EXPECT_EQ(w.List()->SelectedRows(), (QList<int>{3}));

    // At the last row: the end is reported at once and nothing stays selected.
    EXPECT_FALSE(w.FindNext());
    EXPECT_EQ(prompt.Asked().back().text, "Reached the end of the list");
    EXPECT_EQ(prompt.Asked().back().caption, "Search Results");
    EXPECT_TRUE(w.List()->SelectedRows().isEmpty());

    // With the case flag the capitalised word in "beta" no longer matches.
    SelectRows({0});
    // Starting from row 0 with case on, only the lowercase name at row 3 matches.
    w.SetFindText("needle", true);
    EXPECT_EQ(w.List()->SelectedRows(), (QList<int>{3}));
}

TEST_F(MainWinTest, RowsShowTheSevenColumns) {
    OpenFiles({"one.tvx"});
    TTavletHead head;
    head.Name.Assign("sig");
    head.Enabled = 1;
    // These three mask bits with the custom suffix 'x' are expected to read "b,s,x" in column 3.
    head.SuffixMask = 1 | 512 | 2048;
    head.CustomSuffix = 'x';
    const std::string rtf = "{\\rtf1\\ansi {\\b Bold} words\\par}";
    // ReplLen is the RTF byte length and RichText is set, so column 2 shows the plain text "Bold
    // words" ending in CRLF, not the markup.
    head.ReplLen = std::uint32_t(rtf.size());
    head.RichText = 1;
    // An id of -1 saves a new tavlet and returns the id it got.
    const std::int32_t id = database->SaveTavlet(DataPath("one.tvx"), -1, "a note", rtf, head);
    TScopeArray scopes;
    // The "sig" row gets an empty scope array saved and shows "Window"; "blank" has none saved and
    // shows "Global".
    database->SaveScope(DataPath("one.tvx"), id, scopes, 0);
    AddTavlet("blank", "   ");
    ui::TMainWin& w = MakeWindow();
    // Sorted by name, "blank" is row 0 and "sig" is row 1.
    ASSERT_EQ(w.ViewRecords().Count(), 2);
    const auto cell = [&](int row, int column) {
        return w.Model()
            ->data(w.Model()->index(row, column), Qt::DisplayRole)
            .toString()
            .toStdString();
    };
    // The # column shows the id plus one, so id 0 reads "1".
    EXPECT_EQ(cell(1, 0), std::to_string(id + 1));
    EXPECT_EQ(cell(1, 1), "sig");
    EXPECT_EQ(cell(1, 2), "Bold words\r\n");
    EXPECT_EQ(cell(1, 3), "b,s,x");
    EXPECT_FALSE(cell(1, 4).empty());
    EXPECT_EQ(cell(1, 5), "Window");
    EXPECT_EQ(cell(1, 6), "a note");
    // Text of only spaces shows as an empty cell.
    EXPECT_EQ(cell(0, 2), ""); // a blank text shows nothing
    EXPECT_EQ(cell(0, 5), "Global");
    std::vector<std::string> captions;
    for (int i = 0; i < 7; ++i) {
        captions.push_back(
            w.Model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"#", "Tavlet", "Replacement Keys", "Suffixes",
                                                  "Modified", "Scope", "Notes"}));
}

TEST_F(MainWinTest, TypingFindsTheFirstNameWithThePrefix) {
    OpenFiles({"one.tvx"});
    for (const char* name : {"apple", "Banana", "berry", "cherry"}) {
        AddTavlet(name);
    }
    ui::TMainWin& w = MakeWindow();
    w.List()->setFocus();
    // The typed keys build the prefix "be", which passes over "Banana" at row 1 and lands on
    // "berry" at row 2.
    QTest::keyClicks(w.List(), "be");
    EXPECT_EQ(w.List()->FocusedRow(), 2);
    EXPECT_EQ(w.Model()->FindByNamePrefix(QStringLiteral("B")), 1);
    // A prefix no name starts with gives -1.
    EXPECT_EQ(w.Model()->FindByNamePrefix(QStringLiteral("z")), -1);
}

TEST_F(MainWinTest, AddedThroughTheStoreTheListShowsItAfterARefresh) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    EXPECT_EQ(w.ViewRecords().Count(), 0);
    AddTavlet("new");
    // The refresh reloads the rows from the store, after which the new tavlet shows.
    w.RefreshView(false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"new"}));
    // A later tavlet takes its place in the order of the list.
    AddTavlet("first");
    w.RefreshView(false);
    // Order comes from the sort by name, not from when tavlets were added: "first" comes before
    // "new".
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "new"}));
}

TEST_F(MainWinTest, AddAndEditOpenTheEditorWhereTheListSays) {
    OpenFiles({"one.tvx"});
    const std::int32_t id = AddTavlet("a");
    ui::TMainWin& w = MakeWindow();
    std::vector<std::int32_t> added, edited;
    // The first callback gets the category for an added tavlet, the second the record id to edit.
    w.SetEditor([&](std::int32_t category) { added.push_back(category); },
                [&](std::int32_t recordId) { edited.push_back(recordId); });

    // A double click with no row focused adds; with the whole file shown the
    // new tavlet is unassigned.
    w.List()->selectionModel()->clearCurrentIndex();
    QTest::mouseDClick(w.List()->viewport(), Qt::LeftButton, {},
                       QPoint(10, w.List()->viewport()->height() - 5));
    EXPECT_EQ(added, (std::vector<std::int32_t>{-1}));

    SelectRows({0});
    // Return on the selected row edits it and keeps it selected.
    QTest::keyClick(w.List(), Qt::Key_Return);
    EXPECT_EQ(edited, (std::vector<std::int32_t>{id}));
    EXPECT_EQ(w.List()->SelectedRows(), (QList<int>{0}));
}

TEST_F(MainWinTest, DoubleClickDoesNothingInBrowseMode) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow(true);
    int calls = 0;
    w.SetEditor([&](std::int32_t) { ++calls; }, [&](std::int32_t) { ++calls; });
    QTest::mouseDClick(w.List()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    // Neither a double click nor a direct EditTavlet reaches the callbacks in browse mode.
    w.EditTavlet();
    EXPECT_EQ(calls, 0);
}

TEST_F(MainWinTest, DraggedRowsNameTheFileAndTheirIds) {
    OpenFiles({"one.tvx"});
    const std::int32_t a = AddTavlet("a");
    AddTavlet("b");
    const std::int32_t c = AddTavlet("c");
    ui::TMainWin& w = MakeWindow();
    SelectRows({0, 2});
    // The caller owns the returned mime data, held here by unique_ptr.
    std::unique_ptr<QMimeData> mime(w.List()->MakeDragData());
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/x-tavlets-tavlets")));
    const auto drag = ui::TTavletDragData::FromMimeData(mime.get());
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->FileName, DataPath("one.tvx"));
    // Ids come in row order and only for selected rows, so b is left out.
    EXPECT_EQ(drag->TavletIds, (std::vector<std::int32_t>{a, c}));
}

} // namespace
} // namespace tavlets::testing

// Import of chosen tavlets from another tavlet file.

#include "ImportTestSupport.h"

#include "store/TTavletFileImport.h"

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class TavletFileImport : public ImportTest {
protected:
    // The source: a (notes, two windows only), b, c and d.
    std::string MakeSource() {
        const std::string path = PathOf("source.tvx");
        TDataFile file(files_, prompt_, path, false);
        EXPECT_TRUE(file.CreateEmpty());
        DatabaseSettings settings;
        TDatabase db(files_, prompt_, settings);
        std::string opened = path;
        EXPECT_TRUE(db.OpenTavletFile(opened));
        const std::int32_t a = db.SaveTavlet(path, -1, "notes of a", "text a", Head("a", 7));
        TScopeArray scopes(2);
        scopes[0].Title.Assign("Editor");
        scopes[1].Title.Assign("Mail");
        db.SaveScope(path, a, scopes, 0);
        db.SaveTavlet(path, -1, "", "text b", Head("b"));
        db.SaveTavlet(path, -1, "", "text c", Head("c"));
        db.SaveTavlet(path, -1, "", "text d", Head("d"));
        return path;
    }
};

TEST_F(TavletFileImport, ImportsTheChosenTavletsWithNotesAndScopesIntoTheCurrentCategory) {
    defaults_.CurrentCategory = 2;
    TTavletFileImport import(db_, prompt_, defaults_);
    std::vector<TImportRec> list;
    ASSERT_TRUE(import.Load(target_, MakeSource(), list));
    ASSERT_EQ(list.size(), 4u);
    const ImportResult r = import.Import(target_, list, {3, 0});
    EXPECT_EQ(r.added, 2);
    EXPECT_TRUE(prompt_.Asked().empty());

    const auto rows = Reload(target_);
    EXPECT_EQ(NamesAndTexts(rows), (NameText{{"d", "text d"}, {"a", "text a"}}));
    for (const TMemRec& row : rows) {
        EXPECT_EQ(row.CategoryId, 2);
    }
    EXPECT_EQ(rows[1].GlobalScope, 0);
    ASSERT_EQ(rows[1].Scopes.size(), 2u);
    EXPECT_EQ(rows[1].Scopes[1].Title.Str(), "Mail");
    TTavletHead head;
    std::string text, notes;
    ASSERT_TRUE(db_.LoadTavlet(target_, rows[1].RecordId, head, text, notes));
    EXPECT_EQ(notes, "notes of a");
    // The open file's rows show the scopes too.
    const TDataFile& open = *db_.FindFile(target_);
    EXPECT_EQ(open.Rows().Get(open.IndexOfRow(rows[1].RecordId)).GlobalScope, 0);
}

TEST_F(TavletFileImport, ConflictsWithTheTargetAreToldAndSkippedOrStopTheImport) {
    db_.SaveTavlet(target_, -1, "", "mine", Head("B"));
    TTavletFileImport import(db_, prompt_, defaults_);
    std::vector<TImportRec> list;
    ASSERT_TRUE(import.Load(target_, MakeSource(), list));

    prompt_.ScriptAnswer(PromptAnswer::Ok);
    ImportResult r = import.Import(target_, list, {0, 1, 2});
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.refused, 1);
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].caption, "Import Warning");
    EXPECT_EQ(prompt_.Asked()[0].text,
              "The Tavlet, \"b\", conflicts with another Tavlet.\r\nThis Tavlet will not be "
              "imported.\r\n\r\nClick Cancel to stop importing.");

    // Only tavlets the target had before the run conflict: d twice is two tavlets.
    prompt_.ScriptAnswer(PromptAnswer::Cancel);
    r = import.Import(target_, list, {3, 3, 1, 2});
    EXPECT_EQ(r.added, 2);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(
        NamesAndTexts(Reload(target_)),
        (NameText{
            {"B", "mine"}, {"a", "text a"}, {"c", "text c"}, {"d", "text d"}, {"d", "text d"}}));
}

TEST_F(TavletFileImport, TheCurrentFileIsNotImportedIntoItself) {
    TTavletFileImport import(db_, prompt_, defaults_);
    std::vector<TImportRec> list;
    EXPECT_FALSE(import.Load(target_, target_, list));
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].caption, "Tavlets ImportForm Error");
    EXPECT_EQ(prompt_.Asked()[0].text,
              "The file, \"" + target_ + "\", is currently in use by Tavlets.");
}

TEST_F(TavletFileImport, AnOlderFileIsReadWithoutConverting) {
    const std::string old = PathOf("old.tvx");
    WriteFileBytes(old, OldFile(2002, {Old("teh", "the"), Old("adn", "and")}));
    const std::string before = ReadFileBytes(old);
    TTavletFileImport import(db_, prompt_, defaults_);
    std::vector<TImportRec> list;
    ASSERT_TRUE(import.Load(target_, old, list));
    import.Import(target_, list, {0, 1});
    EXPECT_EQ(NamesAndTexts(Reload(target_)), (NameText{{"teh", "the"}, {"adn", "and"}}));
    EXPECT_EQ(ReadFileBytes(old), before);
}

} // namespace

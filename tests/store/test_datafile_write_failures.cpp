// A write that fails part way through a change: the file keeps every tavlet
// saved before, the object keeps no trace of the change in memory, and the
// next change makes a sound file.

#include "StoreTestSupport.h"

#include "platform/fake/FailingFileSystem.h"
#include "store/DataFileCheck.h"
#include "store/TDataFile.h"

#include <map>
#include <string>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class WriteFailure : public StoreTest {
protected:
    // A file holding tavlet 0 ("zero") and tavlet 1 ("one") with their texts.
    Bytes TwoTavlets() {
        const std::string path = PathOf("template.tvx");
        TDataFile file(files_, prompt_, path, false);
        EXPECT_TRUE(file.CreateEmpty());
        EXPECT_EQ(file.SaveTavlet(-1, Head("zero"), "zero text", ""), 0);
        EXPECT_EQ(file.SaveTavlet(-1, Head("one"), "one text", ""), 1);
        return ReadFileBytes(path);
    }

    // Each row's text by the row's name.
    static std::map<std::string, std::string> TextsByName(const TDataFile& file) {
        std::map<std::string, std::string> texts;
        for (int i = 0; i < file.Rows().Count(); ++i) {
            texts[file.Rows().Get(i).Name.Str()] = file.Rows().Get(i).Replacement();
        }
        return texts;
    }
};

Bytes EntryBytes(const TChunkDirectory& directory) {
    return Bytes(reinterpret_cast<const char*>(directory.Entries().data()),
                 directory.Entries().size() * ChunkEntrySize);
}

} // namespace

// Saving a new tavlet (a text, no notes) into a file of two makes nine writes:
//   1 the directory moved past the record's place, 2 the record, 3 its entry,
//   4 the header; 5 the directory moved past the text's place, 6 the text,
//   7 its entry, 8 the header; 9 the header again (no notes to free).
// The save is cut short at each of them, the drive failing for good.
// Writes 4 and 8 are left out: a failure there leaves the file with one entry
// more than its header counts, which the format, keeping the count and the
// directory in separate places, cannot guard against.
TEST_F(WriteFailure, NewTavletCutShortAtEachWrite) {
    const Bytes before = TwoTavlets();
    {
        const std::string path = PathOf("dry.tvx");
        WriteFileBytes(path, before);
        fake::FailingFileSystem counting(files_);
        TDataFile file(counting, prompt_, path, true);
        counting.ClearWrites();
        ASSERT_EQ(file.SaveTavlet(-1, Head("new"), "new text", ""), 2);
        ASSERT_EQ(counting.Writes().size(), 9u);
        for (const std::size_t header : {3, 7, 8}) {
            EXPECT_EQ(counting.Writes()[header].offset, HeaderBlockOffset);
            EXPECT_EQ(counting.Writes()[header].length, 16u);
        }
    }

    const std::map<std::string, std::string> earlier = {{"zero", "zero text"}, {"one", "one text"}};
    for (const int failing : {1, 2, 3, 5, 6, 7, 9}) {
        SCOPED_TRACE("write " + std::to_string(failing) + " fails");
        const std::string path = PathOf("cut" + std::to_string(failing) + ".tvx");
        WriteFileBytes(path, before);
        fake::FailingFileSystem drive(files_);
        TDataFile file(drive, prompt_, path, true);
        ASSERT_EQ(file.Rows().Count(), 2);

        drive.FailWriteAt(failing, true);
        EXPECT_THROW(file.SaveTavlet(-1, Head("new"), "new text", ""), platform::FileIOError);
        EXPECT_EQ(file.OpenCount(), 0);
        EXPECT_EQ(file.Rows().Count(), 2);
        drive.Heal();

        // The file loads, with every tavlet saved before. The new one is there
        // only when its record was written; without its text it loads empty.
        TDataFile cut(files_, prompt_, path, true);
        ASSERT_EQ(cut.Status(), dfsReady) << cut.LastError();
        std::map<std::string, std::string> texts = TextsByName(cut);
        if (failing > 3) {
            EXPECT_EQ(texts["new"], failing == 9 ? "new text" : "");
            EXPECT_EQ(cut.LoadProblems().size(), failing == 9 ? 0u : 1u);
            texts.erase("new");
        }
        EXPECT_EQ(texts, earlier);
        // What the object holds in memory is what the file holds.
        EXPECT_EQ(EntryBytes(file.Directory()), EntryBytes(cut.Directory()));

        // The next save by the same object makes a sound file.
        ASSERT_GE(file.SaveTavlet(-1, Head("after"), "after text", "after notes"), 0);
        TDataFile saved(files_, prompt_, path, true);
        ASSERT_EQ(saved.Status(), dfsReady) << saved.LastError();
        EXPECT_EQ(TextsByName(saved)["after"], "after text");
        EXPECT_EQ(TextsByName(saved)["zero"], "zero text");
        EXPECT_EQ(TextsByName(saved)["one"], "one text");
        const DataFileReport report = CheckDataFile(files_, prompt_, path);
        // Nothing but the text the cut save never wrote.
        EXPECT_EQ(report.problems, saved.LoadProblems());
    }
}

// A delete whose first write fails changes nothing: the tavlet stays in the
// file and in memory, and the chunks it holds are not given to the next save.
TEST_F(WriteFailure, DeleteCutShortKeepsTheTavlet) {
    const std::string path = PathOf("delete.tvx");
    WriteFileBytes(path, TwoTavlets());
    fake::FailingFileSystem drive(files_);
    TDataFile file(drive, prompt_, path, true);
    drive.FailWriteAt(1);
    EXPECT_THROW(file.DeleteTavlet(0), platform::FileIOError);
    drive.Heal();
    EXPECT_GE(file.IndexOfRow(0), 0);

    ASSERT_EQ(file.SaveTavlet(-1, Head("after"), "zero tex", ""), 2);
    TDataFile saved(files_, prompt_, path, true);
    EXPECT_EQ(TextsByName(saved),
              (std::map<std::string, std::string>{
                  {"zero", "zero text"}, {"one", "one text"}, {"after", "zero tex"}}));
    EXPECT_TRUE(CheckDataFile(files_, prompt_, path).problems.empty());
}

TEST_F(WriteFailure, EnableCutShortKeepsTheRowAsTheFileHasIt) {
    const std::string path = PathOf("enable.tvx");
    WriteFileBytes(path, TwoTavlets());
    fake::FailingFileSystem drive(files_);
    TDataFile file(drive, prompt_, path, true);
    drive.FailWriteAt(1);
    EXPECT_THROW(file.SetTavletEnabled(0, false), platform::FileIOError);
    drive.Heal();
    EXPECT_EQ(file.Rows().Get(file.IndexOfRow(0)).Enabled, 1);
    TDataFile saved(files_, prompt_, path, true);
    EXPECT_EQ(saved.Rows().Get(saved.IndexOfRow(0)).Enabled, 1);
}

// A header write that fails after a chunk was rewritten in place: the object
// does not keep the change counter it never wrote, and loads the file afresh
// at its next open instead of trusting what it had.
TEST_F(WriteFailure, FailedHeaderWriteMakesTheNextOpenReload) {
    const std::string path = PathOf("header.tvx");
    WriteFileBytes(path, TwoTavlets());
    fake::FailingFileSystem drive(files_);
    TDataFile file(drive, prompt_, path, true);
    const std::int32_t changeCount = file.Header().ChangeCount;
    const int loads = file.LoadCount();
    // Same length: the text, its entry, then the header.
    drive.FailWriteAt(3);
    const char text[] = "ZERO TEXT";
    EXPECT_THROW(file.WriteChunk(ckText, 0, 9, text), platform::FileIOError);
    drive.Heal();
    EXPECT_EQ(file.Header().ChangeCount, changeCount);

    TTavletHead head;
    std::string read;
    std::string notes;
    ASSERT_TRUE(file.ReadTavlet(0, head, read, notes));
    EXPECT_EQ(file.LoadCount(), loads + 1);
    EXPECT_EQ(read, "ZERO TEXT");
    EXPECT_EQ(file.Rows().Get(file.IndexOfRow(0)).Replacement(), "ZERO TEXT");
}

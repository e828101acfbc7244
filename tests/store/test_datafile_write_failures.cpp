// A change whose writes fail part way: the file is as it was before the
// change, the object keeps no trace of the change, and the next change makes
// a sound file.

#include "StoreTestSupport.h"

#include "platform/fake/FailingFileSystem.h"
#include "store/DataFileCheck.h"
#include "store/TDataFile.h"

#include "store/TRollbackJournal.h"

#include <functional>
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

// A change whose file operations fail at any step: it raises, and the file is
// byte for byte as before, with no journal left; the object holds what the
// file holds, and its next change makes a sound file. Each change is cut at
// every one of its operations, once with the drive coming back at once (the
// file is put back there and then) and once with the drive gone for good
// (the journal puts the file back at the next open).
TEST_F(WriteFailure, EveryChangeIsWholeOrAbsentWhereverItFails) {
    const Bytes before = TwoTavlets();
    const std::map<std::string, std::string> earlier = {{"zero", "zero text"}, {"one", "one text"}};
    struct Change {
        const char* what;
        std::function<void(TDataFile&)> run;
    };
    const std::vector<Change> changes = {
        {"add", [](TDataFile& f) { f.SaveTavlet(-1, Head("new"), "new text", "new notes"); }},
        {"grow a text",
         [](TDataFile& f) { f.SaveTavlet(0, Head("zero"), std::string(900, 'z'), ""); }},
        {"delete", [](TDataFile& f) { f.DeleteTavlet(1); }},
        {"disable", [](TDataFile& f) { f.SetTavletEnabled(0, false); }},
        {"category",
         [](TDataFile& f) {
             TCatRec cat;
             cat.Name.Assign("Letters");
             cat.ID = 0;
             cat.ParentID = CatTopLevel;
             f.WriteChunk(ckCategory, 0, sizeof cat, &cat);
         }},
    };
    for (const Change& change : changes) {
        // How many file operations the change makes when nothing fails.
        int operations = 0;
        {
            const std::string path = PathOf("count.tvx");
            WriteFileBytes(path, before);
            fake::FailingFileSystem counting(files_);
            TDataFile file(counting, prompt_, path, true);
            const int start = counting.Operations();
            change.run(file);
            operations = counting.Operations() - start;
            ASSERT_GT(operations, 3) << change.what;
        }
        for (const bool sticky : {false, true}) {
            for (int failing = 1; failing <= operations; ++failing) {
                SCOPED_TRACE(std::string(change.what) + ", operation " + std::to_string(failing) +
                             (sticky ? " fails for good" : " fails once"));
                const std::string path = PathOf("cut.tvx");
                WriteFileBytes(path, before);
                fake::FailingFileSystem drive(files_);
                TDataFile file(drive, prompt_, path, true);
                ASSERT_EQ(file.Rows().Count(), 2);

                drive.FailAt(failing, sticky);
                bool raised = false;
                try {
                    change.run(file);
                } catch (const platform::FileIOError&) {
                    raised = true;
                }
                drive.Heal();
                EXPECT_EQ(file.OpenCount(), 0);
                if (!raised && failing == operations) {
                    // The last operation flushes the folder once the change
                    // is in place and its journal gone: the change stays.
                    TDataFile reopened(files_, prompt_, path, true);
                    ASSERT_EQ(reopened.Status(), dfsReady) << reopened.LastError();
                    EXPECT_NE(ReadFileBytes(path), before);
                    EXPECT_TRUE(reopened.LoadProblems().empty());
                    EXPECT_FALSE(files_.Exists(JournalPathOf(path)));
                    continue;
                }
                if (!raised) {
                    // A refused open is reported, not raised: nothing written.
                    EXPECT_EQ(ReadFileBytes(path), before);
                    continue;
                }
                if (!sticky) {
                    EXPECT_EQ(ReadFileBytes(path), before);
                    EXPECT_FALSE(files_.Exists(JournalPathOf(path)));
                }
                // Whatever was left, the next open finds the file as before.
                TDataFile reopened(files_, prompt_, path, true);
                ASSERT_EQ(reopened.Status(), dfsReady) << reopened.LastError();
                EXPECT_EQ(ReadFileBytes(path), before);
                EXPECT_FALSE(files_.Exists(JournalPathOf(path)));
                EXPECT_EQ(TextsByName(reopened), earlier);
                EXPECT_TRUE(reopened.LoadProblems().empty());

                // The object that failed reloads and goes on soundly.
                ASSERT_GE(file.SaveTavlet(-1, Head("after"), "after text", "after notes"), 0);
                EXPECT_EQ(TextsByName(file)["one"], "one text");
                TDataFile saved(files_, prompt_, path, true);
                ASSERT_EQ(saved.Status(), dfsReady) << saved.LastError();
                std::map<std::string, std::string> texts = TextsByName(saved);
                EXPECT_EQ(texts["after"], "after text");
                texts.erase("after");
                EXPECT_EQ(texts, earlier);
                EXPECT_EQ(EntryBytes(file.Directory()), EntryBytes(saved.Directory()));
                EXPECT_TRUE(CheckDataFile(files_, prompt_, path).problems.empty());
            }
        }
    }
}

// An operation that fails inside a series of changes held under one lock
// drops the whole series: what the series changed before it is not written
// either, and the lock's release raises nothing more.
TEST_F(WriteFailure, AFailureInALockedSeriesDropsTheWholeSeries) {
    const std::string path = PathOf("series.tvx");
    const Bytes before = TwoTavlets();
    WriteFileBytes(path, before);
    fake::FailingFileSystem drive(files_);
    TDataFile file(drive, prompt_, path, true);
    ASSERT_TRUE(file.OpenDataFile(dfm::Exclusive));
    file.SaveTavlet(-1, Head("first"), "first text", "");
    drive.FailAt(1, true);
    EXPECT_THROW(file.SetTavletEnabled(0, false), platform::FileIOError);
    drive.Heal();
    file.SaveTavlet(-1, Head("third"), "third text", "");
    EXPECT_NO_THROW(file.CloseDataFile());
    EXPECT_EQ(ReadFileBytes(path), before);

    ASSERT_TRUE(file.OpenDataFile(dfm::Read));
    file.CloseDataFile();
    EXPECT_EQ(TextsByName(file),
              (std::map<std::string, std::string>{{"zero", "zero text"}, {"one", "one text"}}));
}

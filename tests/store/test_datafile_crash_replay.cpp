// Every change of a data file, stopped after each of its file operations, as a
// killed program or a power loss leaves the disk: each such file opens, holds
// every tavlet saved before, and holds the change whole or not at all.

#include "StoreTestSupport.h"

#include "platform/fake/RecordingFileSystem.h"
#include "store/DataFileCheck.h"
#include "store/TDataFile.h"
#include "store/TDatabase.h"
#include "store/TRollbackJournal.h"

#include <functional>
#include <map>
#include <string>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;
using fake::FileStates;

namespace {

// What a file holds, as far as a user can tell: each tavlet by name with its
// text and category, and each category by id with its name.
std::map<std::string, std::string> Contents(TDataFile& file) {
    std::map<std::string, std::string> seen;
    for (int i = 0; i < file.Rows().Count(); ++i) {
        const TMemRec& row = file.Rows().Get(i);
        seen["tavlet " + row.Name.Str()] =
            std::string(row.Replacement()) + " @" + std::to_string(row.CategoryId);
    }
    for (const TCatRec& cat : file.GetCategories()) {
        seen["category " + std::to_string(cat.ID)] = cat.Name.Str();
    }
    return seen;
}

class CrashReplay : public StoreTest {
protected:
    // Three tavlets (one of them long) and a category.
    void MakeFile(const std::string& path) {
        TDataFile file(files_, prompt_, path, false);
        ASSERT_TRUE(file.CreateEmpty());
        ASSERT_EQ(file.SaveTavlet(-1, Head("sig"), "Best regards", "signature"), 0);
        ASSERT_EQ(file.SaveTavlet(-1, Head("addr"), std::string(6000, 'a'), ""), 1);
        ASSERT_EQ(file.SaveTavlet(-1, Head("tel"), "555 0100", ""), 2);
        TCatRec cat;
        cat.Name.Assign("Letters");
        cat.ID = 0;
        cat.ParentID = CatTopLevel;
        ASSERT_TRUE(file.WriteChunk(ckCategory, 0, sizeof cat, &cat));
    }

    // Opens a replayed state from a folder of its own and returns what it
    // holds; the file must open without a fault and leave no journal.
    std::map<std::string, std::string> OpenState(const FileStates& state, const std::string& path,
                                                 int n) {
        const std::string folder = PathOf("state" + std::to_string(n));
        std::filesystem::create_directories(folder);
        const std::string copy = folder + "/tavlets.tvx";
        for (const auto& [original, contents] : state) {
            if (contents) {
                WriteFileBytes(original == path ? copy : JournalPathOf(copy), *contents);
            }
        }
        std::map<std::string, std::string> seen;
        {
            TDataFile file(files_, prompt_, copy, true);
            EXPECT_EQ(file.Status(), dfsReady) << file.LastError();
            EXPECT_TRUE(file.LoadProblems().empty());
            seen = Contents(file);
        }
        EXPECT_FALSE(files_.Exists(JournalPathOf(copy)));
        EXPECT_TRUE(CheckDataFile(files_, prompt_, copy).problems.empty());
        std::filesystem::remove_all(folder);
        return seen;
    }
};

} // namespace

TEST_F(CrashReplay, EveryStopOfEveryChangeLeavesTheChangeWholeOrAbsent) {
    struct Change {
        const char* what;
        std::function<void(TDataFile&)> run;
    };
    const std::vector<Change> changes = {
        {"add", [](TDataFile& f) { f.SaveTavlet(-1, Head("new"), "a new text", "notes"); }},
        {"edit that grows a text",
         [](TDataFile& f) { f.SaveTavlet(0, Head("sig"), std::string(9000, 'g'), "signature"); }},
        {"edit that shrinks a text",
         [](TDataFile& f) { f.SaveTavlet(1, Head("addr"), "short", ""); }},
        {"delete", [](TDataFile& f) { f.DeleteTavlet(1); }},
        {"move to a category and disable",
         [](TDataFile& f) {
             ASSERT_TRUE(f.OpenDataFile(dfm::Exclusive));
             TMemRec row = f.Rows().Get(f.IndexOfRow(2));
             row.CategoryId = 0;
             f.UpdateTavletRecord(2, row);
             f.SetTavletEnabled(0, false);
             f.CloseDataFile();
         }},
        {"new category and rename",
         [](TDataFile& f) {
             ASSERT_TRUE(f.OpenDataFile(dfm::Exclusive));
             TCatRec cat;
             cat.Name.Assign("Work");
             cat.ID = 1;
             cat.ParentID = CatTopLevel;
             f.WriteChunk(ckCategory, 1, sizeof cat, &cat);
             cat.Name.Assign("Letters renamed");
             cat.ID = 0;
             f.WriteChunk(ckCategory, 0, sizeof cat, &cat);
             f.CloseDataFile();
         }},
        {"sort, then save",
         [](TDataFile& f) {
             f.SortTavlets(0, false, SuffixLetters());
             f.SaveTavlet(2, Head("tel"), "555 0199", "");
         }},
    };
    int n = 0;
    int states = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const std::string path = PathOf("replay.tvx");
        std::filesystem::remove(path);
        MakeFile(path);
        std::map<std::string, std::string> before;
        {
            TDataFile file(files_, prompt_, path, true);
            before = Contents(file);
        }
        fake::RecordingFileSystem recording(files_);
        recording.Track(path);
        recording.Track(JournalPathOf(path));
        std::map<std::string, std::string> after;
        {
            TDataFile file(recording, prompt_, path, true);
            change.run(file);
        }
        {
            TDataFile file(files_, prompt_, path, true);
            after = Contents(file);
        }
        ASSERT_NE(before, after);
        const std::size_t ops = recording.Ops().size();
        ASSERT_GT(ops, 4u);

        for (std::size_t stop = 0; stop <= ops; ++stop) {
            SCOPED_TRACE("stopped after " + std::to_string(stop) + " of " + std::to_string(ops) +
                         " operations");
            std::vector<FileStates> crashed = recording.AfterPowerLoss(stop);
            crashed.insert(crashed.begin(), recording.AfterKill(stop));
            for (std::size_t k = 0; k < crashed.size(); ++k) {
                SCOPED_TRACE(k == 0 ? std::string("killed")
                                    : "power lost, case " + std::to_string(k));
                const auto seen = OpenState(crashed[k], path, n++);
                ++states;
                EXPECT_TRUE(seen == before || seen == after);
                // Once the operations are all done, a killed program has
                // written the whole change.
                if (k == 0 && stop == ops) {
                    EXPECT_EQ(seen, after);
                }
            }
        }
    }
    RecordProperty("states", states);
}

// A save that has returned is kept by a power loss that comes after it: the
// journal it removed does not come back to undo it at the next open.
TEST_F(CrashReplay, ASaveThatReturnedOutlivesAPowerLoss) {
    const std::string path = PathOf("replay.tvx");
    MakeFile(path);
    fake::RecordingFileSystem recording(files_);
    recording.Track(path);
    recording.Track(JournalPathOf(path));
    std::map<std::string, std::string> after;
    {
        TDataFile file(recording, prompt_, path, true);
        ASSERT_EQ(file.SaveTavlet(-1, Head("new"), "a new text", ""), 3);
        after = Contents(file);
    }
    const std::vector<FileStates> states = recording.AfterPowerLoss(recording.Ops().size());
    ASSERT_FALSE(states.empty());
    int n = 1000;
    for (std::size_t k = 0; k < states.size(); ++k) {
        SCOPED_TRACE("power lost, case " + std::to_string(k));
        EXPECT_FALSE(states[k].at(JournalPathOf(path)).has_value());
        EXPECT_EQ(OpenState(states[k], path, n++), after);
    }
}

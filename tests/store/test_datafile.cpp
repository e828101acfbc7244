// TDataFile: the version-2003 layout, chunk placement, tavlet operations and
// change detection.

#include "StoreTestSupport.h"

#include "platform/fake/FailingFileSystem.h"
#include "store/TDataFile.h"
#include "store/TRollbackJournal.h"
#include "store/TavletSort.h"

#include <cstring>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class DataFile : public StoreTest {
protected:
    std::string NewFile(const std::string& name = "t.tvx") {
        const std::string path = PathOf(name);
        TDataFile file(files_, prompt_, path, false);
        EXPECT_TRUE(file.CreateEmpty()) << file.LastError();
        return path;
    }
};

TDateTime StampAt(const Bytes& b, std::size_t at) {
    TDateTime t;
    std::memcpy(&t, b.data() + at, 8);
    return t;
}

} // namespace

TEST_F(DataFile, NewFileIsTheBare24ByteHeader) {
    const std::string path = NewFile();
    Bytes expected("tv20", 4);
    expected += Bytes(20, '\0');
    PutU32(expected, 4, 2003);
    PutI64(expected, 12, 24);
    EXPECT_EQ(ReadFileBytes(path), expected);
    TDataFile file(files_, prompt_, path, true);
    EXPECT_EQ(file.Status(), dfsReady);
    EXPECT_EQ(file.Rows().Count(), 0);
}

// One tavlet with a 5-byte text and no notes in a new file: data at 24 and
// 420, a two-entry directory at 425, 469 bytes, ChangeCount 3.
TEST_F(DataFile, GoldenExampleOfOneTavlet) {
    const std::string path = NewFile();
    TDataFile file(files_, prompt_, path, true);
    const TDateTime before = Now();
    const TTavletHead head = Head("hw");
    ASSERT_EQ(file.SaveTavlet(-1, head, "hello", ""), 0);
    const TDateTime after = Now();

    const Bytes actual = ReadFileBytes(path);
    ASSERT_EQ(actual.size(), 469u);

    Bytes expected(469, '\0');
    std::memcpy(expected.data(), "tv20", 4);
    PutU32(expected, 4, 2003);
    PutU32(expected, 8, 2);    // EntryCount
    PutI64(expected, 12, 469); // FileSize
    PutU32(expected, 20, 3);   // ChangeCount: two writes and the free of the absent notes
    TTavletHead stored = head;
    stored.ReplLen = 5;
    std::memcpy(expected.data() + 24, &stored, 396);
    std::memcpy(expected.data() + 420, "hello", 5);
    const std::size_t dir = 425;
    // Entry 0: live ckTavlet 0 at 24, 396 bytes.
    expected[dir + 0] = 1;
    expected[dir + 1] = 2;
    PutU32(expected, dir + 6, 24);
    PutU32(expected, dir + 10, 396);
    // Entry 1: live ckText 0 at 420, 5 bytes.
    expected[dir + 22] = 1;
    expected[dir + 23] = 3;
    PutU32(expected, dir + 22 + 6, 420);
    PutU32(expected, dir + 22 + 10, 5);
    // The stamps are the write times.
    for (const std::size_t at : {dir + 14, dir + 22 + 14}) {
        const TDateTime stamp = StampAt(actual, at);
        EXPECT_GE(stamp, before - 1e-9);
        EXPECT_LE(stamp, after + 1e-9);
        std::memcpy(expected.data() + at, actual.data() + at, 8);
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(file.Header().EntryCount, 2u);
    EXPECT_EQ(file.Header().ChangeCount, 3);
}

// Where a rewritten chunk goes: a shorter one keeps its place and frees the
// rest; a longer one moves to the first large-enough free extent, else to the
// end of the data area.
TEST_F(DataFile, ChunkPlacementTable) {
    struct Step {
        std::int32_t id;
        std::uint32_t length;
    };
    struct Extent {
        std::int32_t offset;
        std::uint32_t length;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::int32_t expectOffsetOfLast;
        std::vector<Extent> expectFree;
    };
    const std::vector<Case> cases = {
        {"shrink keeps the offset and frees the remainder", {{0, 10}, {0, 4}}, 24, {{28, 6}}},
        {"grow moves to the end and frees the old extent",
         {{0, 10}, {1, 5}, {0, 20}},
         39,
         {{24, 10}}},
        {"grow takes the first free extent that fits",
         {{0, 10}, {1, 30}, {2, 5}, {1, 3}, {0, 20}},
         37,
         {{24, 10}, {57, 7}}},
        {"a free extent too small is passed over", {{0, 4}, {1, 8}, {0, 6}}, 36, {{24, 4}}},
        {"same length rewrites in place", {{0, 8}, {0, 8}}, 24, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = NewFile("placement" + std::to_string(n++) + ".tvx");
        TDataFile file(files_, prompt_, path, true);
        for (const Step& s : c.steps) {
            const std::string bytes(s.length, char('a' + s.id));
            ASSERT_TRUE(file.WriteChunk(ckText, s.id, s.length, bytes.data()));
        }
        const Step& last = c.steps.back();
        const int index = file.Directory().Find(ckText, last.id);
        ASSERT_GE(index, 0);
        EXPECT_EQ(file.Directory().Entry(index).Offset, c.expectOffsetOfLast);
        std::vector<Extent> free;
        for (const TChunkEntry& e : file.Directory().Entries()) {
            if (e.IsFree()) {
                free.push_back({e.Offset, e.Length});
            }
        }
        ASSERT_EQ(free.size(), c.expectFree.size());
        for (std::size_t i = 0; i < free.size(); ++i) {
            EXPECT_EQ(free[i].offset, c.expectFree[i].offset) << i;
            EXPECT_EQ(free[i].length, c.expectFree[i].length) << i;
        }
        // What was written reads back, from a fresh object too.
        TDataFile again(files_, prompt_, path, true);
        std::string out;
        ASSERT_TRUE(again.ReadChunk(ckText, last.id, out));
        EXPECT_EQ(out, std::string(last.length, char('a' + last.id)));
        EXPECT_EQ(again.Header().FileSize, std::int64_t(ReadFileBytes(path).size()));
    }
}

TEST_F(DataFile, TavletOperationsRoundTrip) {
    const std::string path = NewFile();
    TDataFile file(files_, prompt_, path, true);
    ASSERT_EQ(file.SaveTavlet(-1, Head("abc"), "first text", "some notes"), 0);
    ASSERT_EQ(file.SaveTavlet(-1, Head("def", 3), "", ""), 1);

    TDataFile other(files_, prompt_, path, true);
    ASSERT_EQ(other.Rows().Count(), 2);
    TTavletHead head;
    std::string text, notes;
    ASSERT_TRUE(other.ReadTavlet(0, head, text, notes));
    EXPECT_EQ(head.Name.Str(), "abc");
    EXPECT_EQ(head.ReplLen, 10u);
    EXPECT_EQ(text, "first text");
    EXPECT_EQ(notes, "some notes");
    const TMemRec& row = other.Rows().Get(other.IndexOfRow(0));
    EXPECT_EQ(row.NotesHead.Str(), "some notes");
    EXPECT_EQ(row.Replacement(), "first text");
    EXPECT_EQ(other.Rows().Get(other.IndexOfRow(1)).CategoryId, 3);
    EXPECT_EQ(other.ChunkLength(ckText, 1), 0u);

    // FindTavletID ignores case.
    EXPECT_EQ(other.FindTavletID("ABC"), 0);
    EXPECT_EQ(other.FindTavletID("Def"), 1);
    EXPECT_EQ(other.FindTavletID("xyz"), -1);

    other.SetTavletEnabled(0, false);
    EXPECT_EQ(other.Rows().Get(other.IndexOfRow(0)).Enabled, 0);
    TDataFile third(files_, prompt_, path, true);
    EXPECT_EQ(third.Rows().Get(third.IndexOfRow(0)).Enabled, 0);
    EXPECT_EQ(third.Rows().Get(third.IndexOfRow(0)).Replacement(), "first text");

    TMemRec moved = third.Rows().Get(third.IndexOfRow(1));
    moved.CategoryId = 7;
    third.UpdateTavletRecord(1, moved);
    TDataFile fourth(files_, prompt_, path, true);
    EXPECT_EQ(fourth.Rows().Get(fourth.IndexOfRow(1)).CategoryId, 7);

    TMemRecArray list;
    fourth.ListTavlets(7, list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0).Name.Str(), "def");
    fourth.ListTavlets(CatTopLevel, list);
    EXPECT_EQ(list.Count(), 2);
    TMemRecArray appended;
    appended.AddRec(TMemRec());
    EXPECT_EQ(fourth.CountTavlets(5, appended), 2);
    EXPECT_EQ(appended.Count(), 1);
    EXPECT_EQ(fourth.CountTavlets(CatTopLevel, appended), 2);
    EXPECT_EQ(appended.Count(), 3);
}

// Deleting tavlet 0 and saving a new one gives the new one id 0, without the
// old one's scope list or window marker.
TEST_F(DataFile, NewTavletTakesTheLowestFreeId) {
    const std::string path = NewFile();
    TDataFile file(files_, prompt_, path, true);
    ASSERT_EQ(file.SaveTavlet(-1, Head("a"), "1", ""), 0);
    ASSERT_EQ(file.SaveTavlet(-1, Head("b"), "2", ""), 1);
    TScopeRec scope;
    scope.Title.Assign("Editor");
    ASSERT_TRUE(file.WriteChunk(ckScope, 0, sizeof scope, &scope));
    const char marker = 0;
    ASSERT_TRUE(file.WriteChunk(ckWindowOnly, 0, 1, &marker));
    EXPECT_EQ(file.Rows().Get(file.IndexOfRow(0)).Scopes.size(), 1u);
    EXPECT_EQ(file.Rows().Get(file.IndexOfRow(0)).GlobalScope, 0);

    ASSERT_TRUE(file.DeleteTavlet(0));
    EXPECT_EQ(file.IndexOfRow(0), -1);
    ASSERT_EQ(file.SaveTavlet(-1, Head("c"), "3", ""), 0);
    ASSERT_EQ(file.SaveTavlet(-1, Head("d"), "4", ""), 2);

    TDataFile again(files_, prompt_, path, true);
    const TMemRec& row = again.Rows().Get(again.IndexOfRow(0));
    EXPECT_EQ(row.Name.Str(), "c");
    EXPECT_TRUE(row.Scopes.empty());
    EXPECT_EQ(row.GlobalScope, 1);
    EXPECT_FALSE(again.DeleteTavlet(42));
}

// A record from an older writer keeps its delay in the 16-bit field; reading
// moves it into KeyDelay.
TEST_F(DataFile, OldKeyDelayMovesIntoKeyDelay) {
    Bytes record = TavletRecord("old", 0);
    PutU16(record, 41, 250);
    Bytes both = TavletRecord("both", 0);
    PutU16(both, 41, 250);
    PutU32(both, 391, 900);
    const std::string path = PathOf("old.tvx");
    WriteFileBytes(path, File2003({{1, 2, 0, record}, {1, 2, 1, both}}));

    TDataFile file(files_, prompt_, path, true);
    ASSERT_EQ(file.Status(), dfsReady);
    EXPECT_EQ(file.Rows().Get(file.IndexOfRow(0)).KeyDelay, 250u);
    EXPECT_EQ(file.Rows().Get(file.IndexOfRow(1)).KeyDelay, 900u);
    TTavletHead head;
    std::string text, notes;
    ASSERT_TRUE(file.ReadTavlet(0, head, text, notes));
    EXPECT_EQ(head.KeyDelay, 250u);
    EXPECT_EQ(head.OldKeyDelay, 0);
    ASSERT_TRUE(file.ReadTavlet(1, head, text, notes));
    EXPECT_EQ(head.KeyDelay, 900u);
    EXPECT_EQ(head.OldKeyDelay, 250);
}

TEST_F(DataFile, LoadsCategoriesNotesAndScopes) {
    const std::string path = PathOf("sample.tvx");
    WriteFileBytes(path, Sample2003());
    TDataFile file(files_, prompt_, path, true);
    ASSERT_EQ(file.Status(), dfsReady) << file.LastError();
    ASSERT_EQ(file.Rows().Count(), 2);
    const TMemRec& hw = file.Rows().Get(file.IndexOfRow(0));
    EXPECT_EQ(hw.Name.Str(), "hw");
    EXPECT_EQ(hw.Replacement(), "hello world");
    EXPECT_EQ(hw.NotesHead.Str(), "a note");
    EXPECT_EQ(hw.CategoryId, 1);
    EXPECT_EQ(hw.GlobalScope, 1);
    const TMemRec& sig = file.Rows().Get(file.IndexOfRow(1));
    EXPECT_EQ(sig.GlobalScope, 0);
    ASSERT_EQ(sig.Scopes.size(), 1u);
    EXPECT_EQ(sig.Scopes[0].Title.Str(), "Editor");
    EXPECT_EQ(sig.Scopes[0].Flags, 3u);

    const TCatArray cats = file.GetCategories();
    ASSERT_EQ(cats.size(), 2u);
    EXPECT_EQ(cats[0].Name.Str(), "Letters");
    EXPECT_EQ(cats[1].Name.Str(), "Greetings");
    EXPECT_EQ(cats[1].ParentID, 0);
    file.RemoveCategory(0);
    EXPECT_EQ(file.GetCategories().size(), 1u);
}

// The notes head holds the first 50 characters of longer notes.
TEST_F(DataFile, NotesHeadKeepsFiftyCharacters) {
    const std::string path = NewFile();
    const std::string notes(80, 'n');
    TDataFile file(files_, prompt_, path, true);
    ASSERT_EQ(file.SaveTavlet(-1, Head("x"), "t", notes), 0);
    TDataFile again(files_, prompt_, path, true);
    EXPECT_EQ(again.Rows().Get(0).NotesHead.Str(), std::string(50, 'n'));
}

// Our own writes do not force a reload; another program's write does, on the
// next outer open and not before.
TEST_F(DataFile, ReloadsOnlyWhenAnotherWriterChangedTheFile) {
    const std::string path = NewFile();
    TDataFile mine(files_, prompt_, path, true);
    TDataFile theirs(files_, prompt_, path, true);
    ASSERT_EQ(mine.SaveTavlet(-1, Head("a"), "1", ""), 0);
    const int loads = mine.LoadCount();
    ASSERT_TRUE(mine.OpenDataFile(dfm::Read));
    mine.CloseDataFile();
    EXPECT_EQ(mine.LoadCount(), loads);

    ASSERT_EQ(theirs.Rows().Count(), 0);
    ASSERT_EQ(theirs.SaveTavlet(-1, Head("b"), "2", ""), 1);
    EXPECT_EQ(mine.Rows().Count(), 1); // not before the next open
    ASSERT_TRUE(mine.OpenDataFile(dfm::Read));
    mine.CloseDataFile();
    EXPECT_EQ(mine.LoadCount(), loads + 1);
    EXPECT_EQ(mine.Rows().Count(), 2);
}

// Two programs each add a tavlet with id -1: the second chooses its id after
// its exclusive open has reloaded the directory, so neither overwrites the other.
TEST_F(DataFile, NewIdIsChosenAfterTheExclusiveOpenReloads) {
    const std::string path = NewFile();
    TDataFile first(files_, prompt_, path, true);
    TDataFile second(files_, prompt_, path, true);
    ASSERT_EQ(first.SaveTavlet(-1, Head("one"), "from the first", ""), 0);
    // second last loaded an empty directory.
    ASSERT_EQ(second.SaveTavlet(-1, Head("two"), "from the second", ""), 1);

    TDataFile check(files_, prompt_, path, true);
    ASSERT_EQ(check.Rows().Count(), 2);
    EXPECT_EQ(check.Rows().Get(check.IndexOfRow(0)).Replacement(), "from the first");
    EXPECT_EQ(check.Rows().Get(check.IndexOfRow(1)).Replacement(), "from the second");
    EXPECT_EQ(second.Rows().Count(), 2);
}

TEST_F(DataFile, NestedOpensCountAndNeverGoBelowZero) {
    const std::string path = NewFile();
    TDataFile file(files_, prompt_, path, false);
    file.CloseDataFile();
    EXPECT_EQ(file.OpenCount(), 0);
    ASSERT_TRUE(file.OpenDataFile(dfm::Exclusive));
    ASSERT_TRUE(file.OpenDataFile(dfm::ReadDenyNone));
    EXPECT_EQ(file.OpenCount(), 2);
    // Nested writes go through the one exclusive handle.
    ASSERT_TRUE(file.WriteChunk(ckNotes, 5, 3, "abc"));
    file.CloseDataFile();
    file.CloseDataFile();
    file.CloseDataFile();
    EXPECT_EQ(file.OpenCount(), 0);

    TDataFile missing(files_, prompt_, PathOf("none.tvx"), true);
    EXPECT_EQ(missing.Status(), dfsMissing);
    EXPECT_FALSE(missing.OpenDataFile(dfm::Read));
    EXPECT_EQ(missing.OpenCount(), 0);
}

// An I/O error inside a chunk write reaches the caller with the file closed;
// the object works again once the fault is gone.
TEST_F(DataFile, IoErrorInAWriteIsRaisedAndTheFileClosed) {
    const std::string path = NewFile();
    fake::FailingFileSystem failing(files_);
    TDataFile file(failing, prompt_, path, true);
    ASSERT_EQ(file.SaveTavlet(-1, Head("a"), "text", ""), 0);
    // Fail every operation from the first write on (detection and the open
    // come before it and succeed).
    failing.ClearWrites();
    int failAt = 1;
    for (;; ++failAt) {
        failing.FailAt(failAt, true);
        try {
            file.SaveTavlet(0, Head("a"), "text", "");
        } catch (const platform::FileIOError&) {
            break;
        }
        ASSERT_LT(failAt, 50) << "no operation of the save ever failed";
    }
    EXPECT_EQ(file.OpenCount(), 0);
    failing.Heal();
    ASSERT_EQ(file.SaveTavlet(0, Head("a"), "longer text", ""), 0);
    TDataFile again(files_, prompt_, path, true);
    EXPECT_EQ(again.Status(), dfsReady);
    EXPECT_EQ(again.Rows().Get(0).Replacement(), "longer text");
}

// Saving one changed tavlet in a large file writes its chunks, one 22-byte
// entry and the 16-byte header block per chunk, and never the directory.
TEST_F(DataFile, SavingOneTavletWritesOnlyItsOwnBytes) {
    const std::string path = NewFile();
    {
        TDataFile file(files_, prompt_, path, true);
        ASSERT_TRUE(file.OpenDataFile(dfm::Exclusive));
        for (int i = 0; i < 2000; ++i) {
            file.SaveTavlet(-1, Head("t" + std::to_string(i)), "text " + std::to_string(i % 10),
                            "notes " + std::to_string(i % 10));
        }
        file.CloseDataFile();
    }
    fake::FailingFileSystem counting(files_);
    TDataFile file(counting, prompt_, path, true);
    ASSERT_EQ(file.Rows().Count(), 2000);
    counting.ClearWrites();
    const std::string text = "text X"; // same length as before
    const std::string notes = "notes Y";
    ASSERT_EQ(file.SaveTavlet(1234, Head("changed"), text, notes), 1234);

    // Into the file: each chunk and its entry, and the header block once.
    std::uint64_t expected = 16;
    std::vector<std::size_t> lengths;
    for (const std::size_t chunk : {std::size_t(396), text.size(), notes.size()}) {
        expected += chunk + ChunkEntrySize;
        lengths.insert(lengths.end(), {chunk, std::size_t(ChunkEntrySize)});
    }
    lengths.push_back(16);
    std::vector<std::size_t> written;
    std::uint64_t bytes = 0;
    std::uint64_t journalled = 0;
    for (const auto& w : counting.Writes()) {
        if (w.path == path) {
            written.push_back(w.length);
            bytes += w.length;
        } else {
            // The journal: one write of what those bytes held before.
            EXPECT_EQ(w.path, JournalPathOf(path));
            journalled += w.length;
        }
    }
    std::sort(lengths.begin(), lengths.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, lengths);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(journalled, 24 + expected + 16 * lengths.size());
    EXPECT_FALSE(files_.Exists(JournalPathOf(path)));
}

TEST_F(DataFile, SortsByColumn) {
    const std::string path = NewFile();
    TDataFile file(files_, prompt_, path, true);
    const std::vector<std::string> names = {"delta", "Alpha", "echo",   "charlie",
                                            "bravo", "golf",  "foxtrot"};
    for (const auto& n : names) {
        file.SaveTavlet(-1, Head(n), "text of " + n, "");
    }
    auto namesInOrder = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < file.Rows().Count(); ++i) {
            out.push_back(file.Rows().Get(i).Name.Str());
        }
        return out;
    };
    file.SortTavlets(colName, true, SuffixLetters());
    EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta",
                                                        "echo", "foxtrot", "golf"}));
    file.SortTavlets(colName, false, SuffixLetters());
    EXPECT_EQ(namesInOrder().front(), "golf");
    EXPECT_EQ(namesInOrder().back(), "Alpha");
    file.SortTavlets(colId, true, SuffixLetters());
    for (int i = 0; i < file.Rows().Count(); ++i) {
        EXPECT_EQ(file.Rows().Get(i).RecordId, i);
    }
    // The id index follows the new order.
    EXPECT_EQ(file.Rows().Get(file.IndexOfRow(4)).Name.Str(), "bravo");
}

// A load reads the data area through a window; chunks listed out of file order
// and chunks larger than the window load the same.
TEST_F(DataFile, LoadsScatteredAndLargeChunks) {
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "directory in reverse file order" : "directory in file order");
        std::vector<RawChunk> chunks;
        for (int id = 0; id < 300; ++id) {
            const std::string text =
                id == 7 ? std::string(3 << 20, 'L') : "text " + std::to_string(id);
            chunks.push_back(
                {1, 2, id, TavletRecord("n" + std::to_string(id), std::uint32_t(text.size()))});
            chunks.push_back({1, 3, id, text});
            chunks.push_back({1, 4, id, "notes " + std::to_string(id)});
        }
        const std::string path = PathOf(reverse ? "reverse.tvx" : "forward.tvx");
        WriteFileBytes(path, File2003(chunks, 0, reverse));
        TDataFile file(files_, prompt_, path, true);
        ASSERT_EQ(file.Status(), dfsReady) << file.LastError();
        ASSERT_EQ(file.Rows().Count(), 300);
        for (int id = 0; id < 300; ++id) {
            const TMemRec& row = file.Rows().Get(file.IndexOfRow(id));
            EXPECT_EQ(row.Name.Str(), "n" + std::to_string(id));
            EXPECT_EQ(row.NotesHead.Str(), "notes " + std::to_string(id));
            if (id == 7) {
                EXPECT_EQ(row.Replacement(), std::string(3 << 20, 'L'));
            } else {
                EXPECT_EQ(row.Replacement(), "text " + std::to_string(id));
            }
        }
    }
}

// A new file has no unfinished change: a journal left by a file of the same
// name that went is removed, and never applied to the new one.
TEST_F(DataFile, ANewFileDropsAJournalItsNameStillHad) {
    const std::string path = NewFile();
    WriteFileBytes(JournalPathOf(path), "tvxjrnl1 left by the file that was here");
    TDataFile file(files_, prompt_, path, false);
    ASSERT_TRUE(file.CreateEmpty());
    EXPECT_FALSE(files_.Exists(JournalPathOf(path)));
    EXPECT_EQ(file.SaveTavlet(-1, Head("sig"), "Best regards", ""), 0);
    TDataFile again(files_, prompt_, path, true);
    EXPECT_EQ(again.Status(), dfsReady) << again.LastError();
    EXPECT_EQ(again.Rows().Count(), 1);
}

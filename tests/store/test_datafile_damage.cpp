// Damaged data files: a clear status and last error, no crash, no unbounded
// allocation, and never a write into a file whose directory did not load.

#include "StoreTestSupport.h"

#include "store/DataFileCheck.h"
#include "store/DataFileRepair.h"
#include "store/TDataFile.h"

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class Damaged : public StoreTest {};

Bytes Good() {
    return File2003({{1, 2, 0, TavletRecord("a", 4)}, {1, 3, 0, "text"}, {1, 4, 0, "notes"}});
}

// The directory starts at size - EntryCount * 22; entry i's field at +at.
std::size_t EntryField(const Bytes& b, int i, std::size_t at) {
    const std::size_t dir = b.size() - std::size_t(GetU32(b, 8)) * 22;
    return dir + std::size_t(i) * 22 + at;
}

} // namespace

TEST_F(Damaged, ReportedAndNeverWrittenInto) {
    struct Case {
        const char* what;
        Bytes bytes;
        TDataFileStatus status;
        const char* errorPart;
    };
    std::vector<Case> cases;
    {
        Bytes b = Good();
        cases.push_back({"header cut short", b.substr(0, 16), dfsUnknown, "end of the file"});
    }
    {
        Bytes b = Good();
        PutU32(b, 8, 100); // 100 entries = 2200 bytes, more than the file
        cases.push_back({"directory past the file", b, dfsError, "does not fit"});
    }
    {
        Bytes b = Good();
        // 195225787 * 22 is 2^32 + 18: a 32-bit product would wrap to 18.
        PutU32(b, 8, 195225787u);
        cases.push_back({"EntryCount * 22 overflowing 32 bits", b, dfsError, "does not fit"});
    }
    {
        Bytes b = Good();
        PutU32(b, EntryField(b, 1, 6), 1u << 30);
        cases.push_back({"chunk past the data area", b, dfsError, "outside the data area"});
    }
    {
        Bytes b = Good();
        PutU32(b, EntryField(b, 1, 10), 0xFFFFFFF0u);
        cases.push_back({"chunk length past the file", b, dfsError, "outside the data area"});
    }
    {
        Bytes b = Good();
        PutU32(b, EntryField(b, 2, 6), std::uint32_t(-8));
        cases.push_back({"negative chunk offset", b, dfsError, "outside the data area"});
    }
    {
        Bytes b = Good();
        // A free extent over the header would be reused by the next write.
        b[EntryField(b, 2, 0)] = 0;
        PutU32(b, EntryField(b, 2, 6), 4);
        cases.push_back({"free extent over the header", b, dfsError, "outside the data area"});
    }
    {
        Bytes b = Good();
        PutU32(b, EntryField(b, 1, 6), 24 + 396 + 4 + 5 - 2); // text runs into the directory
        cases.push_back({"chunk overlapping the directory", b, dfsError, "outside the data area"});
    }

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = PathOf("damaged" + std::to_string(n++) + ".tvx");
        WriteFileBytes(path, c.bytes);

        TDataFile file(files_, prompt_, path, true);
        EXPECT_EQ(file.Status(), c.status);
        EXPECT_NE(file.LastError().find(c.errorPart), std::string::npos) << file.LastError();
        EXPECT_EQ(file.Rows().Count(), 0);
        EXPECT_EQ(file.OpenCount(), 0);

        // No operation writes into it, now or on a later try.
        EXPECT_EQ(file.SaveTavlet(-1, Head("new"), "text", "notes"), -1);
        EXPECT_FALSE(file.WriteChunk(ckText, 9, 3, "abc"));
        file.FreeChunk(ckTavlet, 0);
        EXPECT_FALSE(file.DeleteTavlet(0));
        TMemRec row;
        row.RecordId = 0;
        file.UpdateTavletRecord(0, row);
        EXPECT_FALSE(file.OpenDataFile(dfm::Exclusive));
        EXPECT_EQ(file.OpenCount(), 0);
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
}

// A directory that failed to load is checked again on every open: a later
// open of the same object does not take the file for unchanged and write.
TEST_F(Damaged, RepairedFileLoadsOnTheNextOpen) {
    const std::string path = PathOf("repair.tvx");
    Bytes bad = Good();
    PutU32(bad, 8, 100);
    WriteFileBytes(path, bad);
    TDataFile file(files_, prompt_, path, true);
    ASSERT_EQ(file.Status(), dfsError);
    EXPECT_TRUE(file.Damaged());

    WriteFileBytes(path, Good());
    ASSERT_TRUE(file.OpenDataFile(dfm::Read));
    file.CloseDataFile();
    EXPECT_EQ(file.Status(), dfsReady);
    EXPECT_FALSE(file.Damaged());
    EXPECT_EQ(file.Rows().Count(), 1);
}

// Random corruption of a good file never crashes the reader.
TEST_F(Damaged, FlippedBytesNeverCrash) {
    const Bytes good = Sample2003();
    const std::string path = PathOf("flip.tvx");
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        Bytes b = good;
        const int flips = 1 + int(random() % 4);
        for (int f = 0; f < flips; ++f) {
            b[random() % b.size()] = char(random());
        }
        if (round % 7 == 0) {
            b.resize(random() % b.size());
        }
        WriteFileBytes(path, b);
        TDataFile file(files_, prompt_, path, true);
        if (file.Status() == dfsReady) {
            EXPECT_LE(file.Rows().Count(), 2);
        } else {
            EXPECT_FALSE(file.LastError().empty() && file.Status() == dfsError);
        }
    }
}

// A write cut short leaves the header's recorded size behind. Such a file of
// the current format is not taken for the older 2002 layout: it is not offered
// for conversion (which would start it afresh) and all its tavlets stay.
TEST_F(Damaged, StaleRecordedSizeIsNotMistakenForAnOlderFormat) {
    const std::string text(4000, 't');
    Bytes bytes = File2003({{1, 2, 0, TavletRecord("sig", 4000)},
                            {1, 3, 0, text},
                            {1, 2, 1, TavletRecord("addr", 4)},
                            {1, 3, 1, "road"}});
    ASSERT_GE(bytes.size(), 3419u);
    PutI64(bytes, 12, std::int64_t(bytes.size()) - 22);
    const std::string path = PathOf("stale.tvx");
    WriteFileBytes(path, bytes);

    TDataFile file(files_, prompt_, path, true);
    EXPECT_TRUE(prompt_.Asked().empty()); // no conversion offered
    EXPECT_EQ(file.Status(), dfsReady);
    ASSERT_EQ(file.Rows().Count(), 2);
    EXPECT_EQ(file.Rows().Get(0).Replacement(), text);
}

// A tavlet whose record gives a longer text than its text chunk holds is that
// tavlet's fault, not the file's: the others load, it keeps what its chunk
// holds, the fault is reported, and nothing is written until it is repaired.
TEST_F(Damaged, TextLongerThanItsChunkIsThatTavletsFault) {
    const Bytes bytes = File2003({{1, 2, 0, TavletRecord("huge", 0xFFFFFFFFu)},
                                  {1, 3, 0, "text"},
                                  {1, 2, 1, TavletRecord("lost", 10)},
                                  {1, 2, 2, TavletRecord("sound", 5)},
                                  {1, 3, 2, "fine!"}});
    const std::string path = PathOf("long.tvx");
    WriteFileBytes(path, bytes);

    TDataFile file(files_, prompt_, path, true);
    ASSERT_EQ(file.Status(), dfsReady) << file.LastError();
    EXPECT_FALSE(file.Damaged());
    ASSERT_EQ(file.Rows().Count(), 3);
    const auto row = [&](std::int32_t id) { return file.Rows().Get(file.IndexOfRow(id)); };
    EXPECT_EQ(row(0).Replacement(), "text");
    EXPECT_EQ(row(0).ReplLen, 4u);
    EXPECT_EQ(row(1).Replacement(), "");
    EXPECT_EQ(row(2).Replacement(), "fine!");
    const std::vector<std::string> problems = {
        "tavlet 0 (\"huge\") gives a text length of 4294967295 bytes, but its text chunk "
        "holds 4; its text was cut to 4 bytes.",
        "tavlet 1 (\"lost\") gives a text length of 10 bytes, but its text chunk holds 0; its "
        "text was cut to 0 bytes."};
    EXPECT_EQ(file.LoadProblems(), problems);
    EXPECT_EQ(file.LastError(), "The file \"" + path + "\" is damaged: " + problems[1]);
    EXPECT_EQ(CheckDataFile(files_, prompt_, path).problems, problems);
    EXPECT_EQ(ReadFileBytes(path), bytes);

    // Nothing is written into it before it is repaired; repaired, the
    // tavlets are whole, with what their chunks held.
    EXPECT_THROW(file.SaveTavlet(0, Head("huge"), "text", ""), platform::FileIOError);
    EXPECT_THROW(file.DeleteTavlet(1), platform::FileIOError);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    ASSERT_TRUE(RepairDataFile(files_, prompt_, path).repaired);
    TDataFile again(files_, prompt_, path, true);
    EXPECT_TRUE(again.LoadProblems().empty());
    EXPECT_EQ(again.Rows().Count(), 3);
    EXPECT_TRUE(CheckDataFile(files_, prompt_, path).problems.empty());
    EXPECT_GE(again.SaveTavlet(1, Head("lost"), "found", ""), 0);
}

// A current-format file cut short anywhere, or with a page of its directory
// zeroed (a torn write), is reported as damaged: never taken for an older
// format, never offered for conversion, never loaded as if whole.
TEST_F(Damaged, CutShortOrTornFilesAreDamagedNotOlder) {
    const std::string source = PathOf("whole.tvx");
    {
        TDataFile file(files_, prompt_, source, false);
        ASSERT_TRUE(file.CreateEmpty());
        for (int i = 0; i < 40; ++i) {
            file.SaveTavlet(-1, Head("t" + std::to_string(i)), std::string(50 + 97 * i, 'x'),
                            i % 3 == 0 ? "notes" : "");
        }
    }
    const Bytes whole = ReadFileBytes(source);
    ASSERT_GT(whole.size(), 3419u * 20);
    struct Case {
        std::string what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    for (const std::size_t cut :
         {std::size_t(24), std::size_t(500), std::size_t(3419), std::size_t(8 + 3395 * 2),
          whole.size() / 2, whole.size() - 3000, whole.size() - 22, whole.size() - 1}) {
        cases.push_back({"cut to " + std::to_string(cut) + " bytes", whole.substr(0, cut)});
    }
    const std::size_t directory = whole.size() - std::size_t(GetU32(whole, 8)) * 22;
    Bytes torn = whole;
    torn.replace(directory + 100, 1024, 1024, '\0');
    cases.push_back({"a torn page in the directory", torn});

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = PathOf("cut" + std::to_string(n++) + ".tvx");
        WriteFileBytes(path, c.bytes);
        TDataFile file(files_, prompt_, path, true);
        EXPECT_TRUE(prompt_.Asked().empty()); // no conversion offered
        EXPECT_EQ(file.Status(), dfsError) << file.LastError();
        EXPECT_TRUE(file.Damaged());
        EXPECT_NE(file.LastError().find("is damaged"), std::string::npos) << file.LastError();
        const DataFileReport report = CheckDataFile(files_, prompt_, path);
        EXPECT_EQ(report.version, 2003);
        EXPECT_FALSE(report.problems.empty());
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
}

// A damaged directory may list one chunk twice: the first counts, and once it
// is freed the second takes its place, as a scan in file order would find it.
TEST_F(Damaged, AChunkListedTwiceShowsItsSecondEntryOnceTheFirstIsFreed) {
    const auto entry = [](std::int32_t offset) {
        TChunkEntry e;
        e.Flags = cfLive;
        e.Kind = ckText;
        e.ID = 0;
        e.Offset = offset;
        e.Length = 4;
        return e;
    };
    TChunkDirectory twice;
    twice.Assign({entry(24), entry(28)});
    ASSERT_EQ(twice.Find(ckText, 0), 0);
    TChunkEntry freed = twice.Entry(0);
    freed.Flags = 0;
    twice.Put(0, freed);
    EXPECT_EQ(twice.Find(ckText, 0), 1);

    TChunkDirectory once;
    once.Assign({entry(24)});
    once.Put(0, freed);
    EXPECT_EQ(once.Find(ckText, 0), -1);
}

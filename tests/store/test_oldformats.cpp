// Versions 1000, 2001 and 2002: detection, reading and conversion.

#include "StoreTestSupport.h"

#include "platform/fake/FailingFileSystem.h"
#include "store/BackupName.h"
#include "store/OldFormatReader.h"
#include "store/TDataFile.h"

#include <filesystem>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class OldFormats : public StoreTest {};

std::vector<OldTavlet> TwoTavlets() {
    OldTavlet a;
    a.name = "addr";
    a.text = "12 Long Road";
    a.caseMode = 2;
    a.keyDelay = 300;
    a.useClipboard = 1;
    a.noRemove = 1;
    a.suffixMask = 0x201;
    a.baseWord = "go";
    a.customSuffix = 'x';
    a.suffixText0 = "went";
    a.noLower = 1;
    OldTavlet b;
    b.name = "empty";
    b.text = "";
    b.enabled = 0;
    return {a, b};
}

} // namespace

TEST_F(OldFormats, DetectionTable) {
    struct Case {
        const char* what;
        Bytes bytes;
        int version;
        TDataFileStatus status;
    };
    // A 2002 file whose head says 2003: its "header block" is record bytes.
    Bytes labelled2003 = OldFile(2002, TwoTavlets());
    PutU32(labelled2003, 4, 2003);
    // A file of the current format whose recorded size went stale (a write cut
    // short): its directory is sound, so it stays a 2003 file.
    Bytes wrongSize2003 = File2003({{1, 3, 0, Bytes(3395, 'x')}});
    PutI64(wrongSize2003, 12, 99);
    Bytes shortWrongSize2003 = File2003({{1, 3, 0, Bytes(3394 - 22, 'x')}});
    PutI64(shortWrongSize2003, 12, 99);
    Bytes v2004 = File2003({});
    PutU32(v2004, 4, 2004);
    Bytes v1999 = File2003({});
    PutU32(v1999, 4, 1999);
    const std::vector<Case> cases = {
        {"6078 bytes without the magic: version 1000", Bytes(6078, 'a'), 1000, dfsOldFormat},
        {"6079 bytes without the magic: unknown", Bytes(6079, 'a'), 0, dfsUnknown},
        {"version 1000 fixture", OldFile(1000, TwoTavlets()), 1000, dfsOldFormat},
        {"version 2001 fixture", OldFile(2001, TwoTavlets()), 2001, dfsOldFormat},
        {"version 2002 fixture", OldFile(2002, TwoTavlets()), 2002, dfsOldFormat},
        {"2002 records labelled 2003: 2002", labelled2003, 2002, dfsOldFormat},
        {"2003 with a stale size and a sound directory: 2003", wrongSize2003, 2003, dfsReady},
        {"2003 with a wrong size below 3419 bytes: 2003", shortWrongSize2003, 2003, dfsReady},
        {"a new 2003 file", File2003({}), 2003, dfsReady},
        {"a later version", v2004, 0, dfsUnknown},
        {"an unknown earlier version", v1999, 0, dfsUnknown},
        {"an empty file", Bytes(), 0, dfsUnknown},
    };
    ASSERT_EQ(wrongSize2003.size(), 3419u + 22u);
    ASSERT_EQ(shortWrongSize2003.size(), 3418u);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = PathOf("detect" + std::to_string(n++) + ".tvx");
        WriteFileBytes(path, c.bytes);
        TDataFile file(files_, prompt_, path, false);
        EXPECT_EQ(file.DetectVersion(), c.version);
        EXPECT_EQ(file.Status(), c.status);
        if (c.status == dfsUnknown) {
            EXPECT_FALSE(file.LastError().empty());
        }
    }
    // An empty file's last error is the message of the failed read.
    const std::string empty = PathOf("empty.tvx");
    WriteFileBytes(empty, "");
    TDataFile file(files_, prompt_, empty, false);
    file.DetectVersion();
    EXPECT_EQ(file.LastError(), ShortReadText);
}

TEST_F(OldFormats, EachVersionReadsItsFields) {
    for (const int version : {1000, 2001, 2002}) {
        SCOPED_TRACE(version);
        const std::string path = PathOf("v" + std::to_string(version) + ".tvx");
        WriteFileBytes(path, OldFile(version, TwoTavlets()));
        std::vector<TImportRec> list;
        ASSERT_FALSE(ReadOldFormatTavlets(files_, path, version, list));
        ASSERT_EQ(list.size(), 2u);
        const TImportRec& a = list[0];
        EXPECT_EQ(a.Head.Name.Str(), "addr");
        EXPECT_EQ(a.Head.Enabled, 1);
        EXPECT_EQ(a.Replacement, "12 Long Road");
        EXPECT_EQ(a.Head.ReplLen, 12u);
        EXPECT_EQ(a.Head.UseClipboard, 1);
        EXPECT_EQ(a.Head.CaseMode, 2);
        EXPECT_EQ(a.Head.KeyDelay, 300u);
        EXPECT_EQ(a.Head.NoRemove, 1);
        EXPECT_EQ(a.Head.CategoryId, -1);
        EXPECT_EQ(a.GlobalScope, 1);
        EXPECT_TRUE(a.Notes.empty());
        EXPECT_TRUE(a.Scopes.empty());
        EXPECT_EQ(a.Head.SuffixMask, version == 1000 ? 0 : 0x201);
        EXPECT_EQ(a.Head.BaseWord.Str(), version == 1000 ? "" : "go");
        EXPECT_EQ(a.Head.CustomSuffix, version == 1000 ? 0 : 'x');
        EXPECT_EQ(a.Head.SuffixText[0].Str(), version == 1000 ? "" : "went");
        EXPECT_EQ(a.Head.NoLower, version == 2002 ? 1 : 0);
        EXPECT_EQ(list[1].Head.Name.Str(), "empty");
        EXPECT_EQ(list[1].Head.Enabled, 0);
        EXPECT_EQ(list[1].Head.ReplLen, 0u);
    }
}

// A record cut short ends a 2002 file quietly and is an error in a 2001 file.
TEST_F(OldFormats, RecordCutShort) {
    const std::string p2002 = PathOf("cut2002.tvx");
    WriteFileBytes(p2002, OldFile(2002, TwoTavlets()) + Bytes(100, 'z'));
    std::vector<TImportRec> list;
    EXPECT_FALSE(ReadOldFormatTavlets(files_, p2002, 2002, list));
    EXPECT_EQ(list.size(), 2u);

    const std::string p2001 = PathOf("cut2001.tvx");
    WriteFileBytes(p2001, OldFile(2001, TwoTavlets()) + Bytes(100, 'z'));
    list.clear();
    const auto error = ReadOldFormatTavlets(files_, p2001, 2001, list);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, ShortReadText);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(OldFormats, BackupNameTable) {
    struct Case {
        const char* path;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\Data\\tavlets.tvx", "_bak###.~tvx", "C:\\Data\\tavlets_bakv2.~tvx"},
        {"/home/u/tavlets.tvx", "_bak###.~tvx", "/home/u/tavlets_bakv2.~tvx"},
        {"/home/u/my.files/t.tvx", "_bak###.~tvx", "/home/u/myv2.files/t_bakv2.~tvx"},
        {"/home/u/noext", "_bak###.~tvx", "/home/u/noext_bakv2.~tvx"},
        {"/home/u/a.b.tvx", ".old", "/home/u/av2.bv2.old"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConversionBackupName(c.path, c.pattern), c.expected) << c.path;
    }
}

TEST_F(OldFormats, AcceptedConversionKeepsACopyAndNumbersTheTavlets) {
    for (const int version : {1000, 2001, 2002}) {
        SCOPED_TRACE(version);
        const std::string path = PathOf("conv" + std::to_string(version) + ".tvx");
        const Bytes old = OldFile(version, TwoTavlets());
        WriteFileBytes(path, old);
        prompt_.ScriptAnswer(PromptAnswer::Yes);
        TDataFile file(files_, prompt_, path, true);
        ASSERT_EQ(file.Status(), dfsReady) << file.LastError();
        ASSERT_EQ(prompt_.Asked().back().caption, "Tavlets OpenDatafile");
        EXPECT_EQ(prompt_.Asked().back().text,
                  "The file\r\n    " + path +
                      "\r\n\r\nis in an older format.  Would you like to convert the file?");
        EXPECT_EQ(prompt_.Asked().back().buttons, PromptButtons::YesNo);
        EXPECT_EQ(prompt_.Asked().back().icon, PromptIcon::Question);

        const std::string backup = PathOf("conv" + std::to_string(version) + "_bakv2.~tvx");
        EXPECT_EQ(file.LastBackupName(), backup);
        EXPECT_EQ(ReadFileBytes(backup), old);

        ASSERT_EQ(file.Rows().Count(), 2);
        EXPECT_EQ(file.Rows().Get(file.IndexOfRow(0)).Name.Str(), "addr");
        EXPECT_EQ(file.Rows().Get(file.IndexOfRow(0)).Replacement(), "12 Long Road");
        EXPECT_EQ(file.Rows().Get(file.IndexOfRow(0)).KeyDelay, 300u);
        EXPECT_EQ(file.Rows().Get(file.IndexOfRow(1)).Name.Str(), "empty");
        EXPECT_EQ(file.ChunkLength(ckText, 1), 0u);

        TDataFile again(files_, prompt_, path, false);
        EXPECT_EQ(again.DetectVersion(), 2003);
    }
}

TEST_F(OldFormats, DeclinedConversionLeavesTheFileAlone) {
    const std::string path = PathOf("keep.tvx");
    const Bytes old = OldFile(2001, TwoTavlets());
    WriteFileBytes(path, old);
    prompt_.ScriptAnswer(PromptAnswer::No);
    TDataFile file(files_, prompt_, path, true);
    EXPECT_EQ(file.Status(), dfsOldFormat);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_FALSE(std::filesystem::exists(PathOf("keep_bakv2.~tvx")));
}

// The copy's name puts "v2." into a dotted folder name too; that folder does
// not exist, no copy is made and the conversion goes on.
TEST_F(OldFormats, ConversionGoesOnWithoutACopyInADottedFolder) {
    std::filesystem::create_directories(PathOf("my.data"));
    const std::string path = PathOf("my.data/t.tvx");
    WriteFileBytes(path, OldFile(2002, TwoTavlets()));
    TDataFile file(files_, prompt_, path, false);
    ASSERT_EQ(file.DetectVersion(), 2002);
    ASSERT_TRUE(file.ConvertOldFile(2002));
    EXPECT_FALSE(file.BackupMade());
    EXPECT_EQ(file.LastBackupName(), PathOf("myv2.data/t_bakv2.~tvx"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("myv2.data")));
    TDataFile again(files_, prompt_, path, true);
    EXPECT_EQ(again.Status(), dfsReady);
    EXPECT_EQ(again.Rows().Count(), 2);
}

// A conversion whose file operations fail at any step leaves the old file as
// it was (and nothing half made beside it), or the whole converted file.
TEST_F(OldFormats, ConversionCutShortLeavesTheOldFile) {
    const Bytes old = OldFile(2002, TwoTavlets());
    int operations = 0;
    {
        const std::string path = PathOf("count.tvx");
        WriteFileBytes(path, old);
        fake::FailingFileSystem counting(files_);
        TDataFile file(counting, prompt_, path, false);
        const int start = counting.Operations();
        ASSERT_TRUE(file.ConvertOldFile(2002));
        operations = counting.Operations() - start;
    }
    for (const bool sticky : {false, true}) {
        for (int failing = 1; failing <= operations; ++failing) {
            SCOPED_TRACE("operation " + std::to_string(failing) +
                         (sticky ? " fails for good" : " fails once"));
            const std::string path = PathOf("cut" + std::to_string(failing) + ".tvx");
            WriteFileBytes(path, old);
            std::filesystem::remove(path + ".converting");
            fake::FailingFileSystem drive(files_);
            TDataFile file(drive, prompt_, path, false);
            drive.FailAt(failing, sticky);
            bool converted = false;
            try {
                converted = file.ConvertOldFile(2002);
            } catch (const platform::FileIOError&) {
            }
            drive.Heal();
            // Only a drive gone for good keeps the half-made file from going.
            if (!sticky) {
                EXPECT_FALSE(std::filesystem::exists(path + ".converting"));
            }
            if (ReadFileBytes(path) == old) {
                EXPECT_FALSE(converted);
                continue;
            }
            TDataFile again(files_, prompt_, path, true);
            EXPECT_EQ(again.Status(), dfsReady) << again.LastError();
            EXPECT_EQ(again.Rows().Count(), 2);
        }
    }
}

// A conversion whose reading failed stops before touching the old file.
TEST_F(OldFormats, UnreadableOldFileIsNotConverted) {
    const std::string path = PathOf("broken.tvx");
    const Bytes old = OldFile(2001, TwoTavlets()) + Bytes(10, 'z');
    WriteFileBytes(path, old);
    prompt_.ScriptAnswer(PromptAnswer::Yes);
    TDataFile file(files_, prompt_, path, true);
    EXPECT_EQ(file.Status(), dfsError);
    EXPECT_EQ(ReadFileBytes(path), old);
    ASSERT_GE(prompt_.Asked().size(), 2u);
    EXPECT_EQ(prompt_.Asked().back().caption, "Tavlets dBase.ListTavlets");
    EXPECT_EQ(prompt_.Asked().back().text, "Could not read the file, \"" + path +
                                               "\", due to the following error:\r\n" +
                                               ShortReadText);
}

// A 2002 record whose stored length runs past its text keeps only the text.
TEST_F(OldFormats, StoredLengthPastTheTextIsCut) {
    OldTavlet t;
    t.name = "x";
    t.text = "abc";
    t.replLen = 40;
    const std::string path = PathOf("long.tvx");
    WriteFileBytes(path, OldFile(2002, {t}));
    std::vector<TImportRec> list;
    ASSERT_FALSE(ReadOldFormatTavlets(files_, path, 2002, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Head.ReplLen, 3u);
    EXPECT_EQ(list[0].Replacement, "abc");
}

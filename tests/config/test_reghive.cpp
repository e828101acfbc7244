/*
 * Tests RegHive, which keeps registry keys and values in a text file in the registry editor's
 * export format, against real files in a temporary folder. Each test opens the hive through the
 * fixture's Open, which calls Refresh, changes it, and then checks the in-memory lookups, a fresh
 * Open, or the raw bytes. The cases cover round trips of every value kind, key and value names
 * that ignore case, deletion, the editor's own syntax, two copies that merge on Flush, damaged and
 * UTF-16 files, the choice to keep or replace a damaged file, and a write that fails partway.
 */
#include "config/RegHive.h"

#include "TempDir.h"
#include "common/Utf8.h"
#include "platform/fake/FailingFileSystem.h"
#include "platform/posix/PosixFileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace tavlets::config;
using tavlets::testing::ReadText;
using tavlets::testing::TempDir;
using tavlets::testing::WriteText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const std::string kKey = "Software\\Penwright Software Solutions\\Tavlets 3";

class RegHiveTest : public ::testing::Test {
protected:
    std::unique_ptr<RegHive> Open() {
        auto hive = std::make_unique<RegHive>(tavlets::platform::RealFileSystem(), file_,
                                              "HKEY_CURRENT_USER");
        hive->Refresh();
        return hive;
    }
    TempDir dir_;
    // The hive lives inside a subfolder of the temporary folder.
    std::string file_ = dir_.Path("hive/user.reg");
};

// Every kind of value survives a write and a fresh read.
TEST_F(RegHiveTest, ValuesRoundTripThroughTheFile) {
    // The two-argument constructor is needed to keep the embedded NUL.
    const std::string binary("\x00\x01\xff\x7f", 4);
    const std::string longBinary(100, '\xab');
    struct Case {
        std::string name;
        RegValue value;
    } cases[] = {
        {"Use Suffix", RegValue::Dword(1)},
        {"Colour", RegValue::Dword(int32_t(0xFF000008))},
        {"Prefix", RegValue::String("//")},
        {"Quoted", RegValue::String("say \"hi\" C:\\dir\\")},
        {"Accents", RegValue::String("caf\xe9 \x80")}, // ANSI bytes
        {"Lines", RegValue::String("one\r\ntwo")},
        {"Empty", RegValue::String("")},
        {"Pos", RegValue::Binary(binary)},
        {"Long", RegValue::Binary(longBinary)},
        {"", RegValue::String("default value")},
        {"Odd \"name\" \\", RegValue::Dword(-5)},
    };
    {
        auto hive = Open();
        for (const Case& c : cases) {
            hive->SetValue(kKey + "\\General", c.name, c.value);
        }
        // A key with no values is still written, and it comes back after a reopen.
        hive->CreateKey(kKey + "\\Empty\\Deeper");
        hive->Flush();
    }
    auto hive = Open();
    EXPECT_TRUE(hive->TakeProblems().empty());
    for (const Case& c : cases) {
        const RegValue* v = hive->Find(kKey + "\\General", c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(*v, c.value) << c.name;
    }
    EXPECT_TRUE(hive->KeyExists(kKey + "\\Empty\\Deeper"));
    const std::string text = ReadText(file_);
    // Here the header ends in LF alone, unlike the CRLF of IniFile.
    EXPECT_TRUE(text.starts_with("Windows Registry Editor Version 5.00\n"));
    EXPECT_THAT(text, HasSubstr("[HKEY_CURRENT_USER\\Software\\Penwright Software Solutions\\"
                                "Tavlets 3\\General]\n"));
    EXPECT_THAT(text, HasSubstr("\"Use Suffix\"=dword:00000001\n"));
    EXPECT_THAT(text, HasSubstr("\"Colour\"=dword:ff000008\n"));
    EXPECT_THAT(text, HasSubstr("\"Pos\"=hex:00,01,ff,7f\n"));
    EXPECT_THAT(text, HasSubstr("\"Accents\"=\"caf\xc3\xa9 \xe2\x82\xac\"")); // UTF-8
    EXPECT_THAT(text, HasSubstr("\"Lines\"=hex(1):6f,00,6e,00,65,00,0d,00"));
}

TEST_F(RegHiveTest, NamesIgnoreCaseAndDoubledSeparators) {
    auto hive = Open();
    // The doubled and the trailing backslash collapse, so this key is the same as
    // "...\\$Temp\\Search History".
    hive->SetValue(kKey + "\\$Temp\\\\Search History\\", "Editor Search Text",
                   RegValue::String("x"));
    EXPECT_TRUE(hive->KeyExists(kKey + "\\$TEMP\\search history"));
    EXPECT_NE(hive->Find(kKey + "\\$temp\\Search History", "editor search TEXT"), nullptr);
    // Sub-key names keep the spelling they were first created with.
    EXPECT_THAT(hive->SubKeyNames(kKey), ElementsAre("$Temp"));
    // Setting the value again under another case replaces it and keeps the first spelling of its
    // name.
    hive->SetValue(kKey + "\\$temp\\search history", "EDITOR SEARCH TEXT", RegValue::String("y"));
    EXPECT_THAT(hive->ValueNames(kKey + "\\$Temp\\Search History"),
                ElementsAre("Editor Search Text"));
}

TEST_F(RegHiveTest, DeletesValuesAndWholeKeys) {
    auto hive = Open();
    hive->SetValue(kKey + "\\Files", "file 0", RegValue::String("a"));
    hive->SetValue(kKey + "\\Files", "file 1", RegValue::String("b"));
    hive->SetValue(kKey + "\\Files\\Sub", "x", RegValue::Dword(1));
    // The sibling "Files Other" shares the text prefix "Files". It must survive the DeleteKey
    // below, so deletion follows key paths and not string prefixes.
    hive->SetValue(kKey + "\\Files Other", "keep", RegValue::Dword(2));
    // DeleteValue returns true when it removes something; the repeat finds nothing and returns
    // false.
    EXPECT_TRUE(hive->DeleteValue(kKey + "\\Files", "FILE 0"));
    EXPECT_FALSE(hive->DeleteValue(kKey + "\\Files", "file 0"));
    EXPECT_THAT(hive->ValueNames(kKey + "\\Files"), ElementsAre("file 1"));
    // DeleteKey also removes the sub-key "Files\\Sub".
    EXPECT_TRUE(hive->DeleteKey(kKey + "\\files"));
    EXPECT_FALSE(hive->DeleteKey(kKey + "\\Files"));
    hive->Flush();
    auto again = Open();
    EXPECT_FALSE(again->KeyExists(kKey + "\\Files"));
    EXPECT_FALSE(again->KeyExists(kKey + "\\Files\\Sub"));
    EXPECT_NE(again->Find(kKey + "\\Files Other", "keep"), nullptr);
}

// The registry editor's own forms: continued hex lines, deletions, comments,
// other types kept as they are.
TEST_F(RegHiveTest, ReadsWhatTheRegistryEditorWrites) {
    // Holds a hex value continued on a second line, a hex(2) type kept as raw bytes, a value set
    // and then removed with "=-", a short "dword:7", and a "[-...]" line that removes B together
    // with its sub-key C.
    WriteText(file_, "Windows Registry Editor Version 5.00\r\n\r\n"
                     "; exported\r\n"
                     "[HKEY_CURRENT_USER\\A]\r\n"
                     "\"Bin\"=hex:01,02,\\\r\n  03,04\r\n"
                     "\"Exp\"=hex(2):25,00,00,00\r\n"
                     "\"Gone\"=\"x\"\r\n"
                     "\"Gone\"=-\r\n"
                     "[HKEY_CURRENT_USER\\B\\C]\r\n"
                     "\"v\"=dword:7\r\n"
                     "[-HKEY_CURRENT_USER\\B]\r\n");
    auto hive = Open();
    EXPECT_TRUE(hive->TakeProblems().empty());
    ASSERT_NE(hive->Find("A", "Bin"), nullptr);
    EXPECT_EQ(hive->Find("A", "Bin")->data, std::string("\x01\x02\x03\x04"));
    ASSERT_NE(hive->Find("A", "Exp"), nullptr);
    EXPECT_EQ(hive->Find("A", "Exp")->type, 2u);
    EXPECT_EQ(hive->Find("A", "Gone"), nullptr);
    EXPECT_FALSE(hive->KeyExists("B"));
    hive->SetValue("A", "new", RegValue::Dword(1));
    hive->Flush();
    // The hex(2) value is written back unchanged when the hive is rewritten for an unrelated
    // change.
    EXPECT_THAT(ReadText(file_), HasSubstr("\"Exp\"=hex(2):25,00,00,00\n"));
}

// Another program's writes: a loaded hive sees them after Refresh, and a
// write puts only this program's changes on top of them.
TEST_F(RegHiveTest, TwoWritersKeepEachOthersValues) {
    auto program = Open();
    auto wizard = Open();
    program->SetValue(kKey + "\\General", "Use Suffix", RegValue::Dword(0));
    program->Flush();

    // Refresh picks up the program's flushed write.
    wizard->Refresh();
    EXPECT_NE(wizard->Find(kKey + "\\General", "Use Suffix"), nullptr);
    wizard->SetValue(kKey + "\\Activation", "Use Tray", RegValue::Dword(0));
    // The wizard's 1 must survive the program's next Flush, even though the program itself once
    // wrote 0.
    wizard->SetValue(kKey + "\\General", "Use Suffix", RegValue::Dword(1));
    wizard->Flush();

    // The program never re-read the file; its write still keeps the wizard's values.
    program->SetValue(kKey + "\\Delays", "Text Delay", RegValue::Dword(500));
    program->Flush();
    auto check = Open();
    EXPECT_EQ(check->Find(kKey + "\\Activation", "Use Tray")->AsDword(), 0);
    EXPECT_EQ(check->Find(kKey + "\\General", "Use Suffix")->AsDword(), 1);
    EXPECT_EQ(check->Find(kKey + "\\Delays", "Text Delay")->AsDword(), 500);
    // And the program's in-memory copy is now the merged one.
    EXPECT_EQ(program->Find(kKey + "\\Activation", "Use Tray")->AsDword(), 0);

    // A delete reaches a key this copy has not seen yet.
    wizard->DeleteKey(kKey + "\\Delays");
    wizard->Flush();
    program->Refresh();
    EXPECT_FALSE(program->KeyExists(kKey + "\\Delays"));
}

struct DamageCase {
    const char* what;
    std::string bytes;
    std::string problem; // part of the report
};

// A damaged hive: what can be read is loaded, the rest is reported by line,
// and a later write keeps the readable values and a copy of the damaged file.
TEST_F(RegHiveTest, DamagedHiveLoadsWhatCanBeReadAndLosesNothingOnWrite) {
    const std::string head = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
                             "\"good\"=dword:00000005\n";
    const DamageCase cases[] = {
        {"cut in a text", head + "\"cut\"=\"abc", "line 5: a text without its closing quote"},
        {"cut in hex data", head + "\"bin\"=hex:01,02,\\", "line 5: hex data cut short"},
        {"binary garbage",
         head + std::string("\x00\x01\xfe\xff garbage\n", 13) + "\"after\"=\"ok\"\n",
         "line 5: not readable text (binary data)"},
        {"not a value", head + "just some words\n\"after\"=\"ok\"\n", "line 5: not a value"},
        {"bad dword", head + "\"d\"=dword:xyz\n", "line 5: not a valid dword"},
        {"key without bracket", head + "[HKEY_CURRENT_USER\\L\n\"lost\"=dword:1\n",
         "line 5: a key line without its closing \"]\""},
        {"other root", head + "[HKEY_LOCAL_MACHINE\\L]\n\"x\"=dword:1\n",
         "line 5: a key of another root"},
        {"no header", "[HKEY_CURRENT_USER\\K]\n\"good\"=dword:00000005\n",
         "line 1: the file does not begin with"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed at the start of each case, so the check below sees this case's copy and not an
        // earlier one.
        std::filesystem::remove(file_ + ".damaged");
        WriteText(file_, c.bytes);
        auto hive = Open();
        const auto problems = hive->TakeProblems();
        ASSERT_FALSE(problems.empty());
        // The report names the hive's file as well as the line.
        EXPECT_THAT(problems.front(), HasSubstr(file_));
        EXPECT_THAT(problems.front(), HasSubstr(c.problem));
        ASSERT_NE(hive->Find("K", "good"), nullptr);
        EXPECT_EQ(hive->Find("K", "good")->AsDword(), 5);

        hive->SetValue("K", "new", RegValue::Dword(7));
        hive->Flush();
        // TakeProblems empties the list, so a problem is reported once and not again after the
        // write.
        EXPECT_TRUE(hive->TakeProblems().empty()); // reported once
        EXPECT_EQ(ReadText(file_ + ".damaged"), c.bytes);
        auto again = Open();
        // The rewritten file loads clean and keeps the old value and the new one.
        EXPECT_TRUE(again->TakeProblems().empty());
        EXPECT_EQ(again->Find("K", "good")->AsDword(), 5);
        EXPECT_EQ(again->Find("K", "new")->AsDword(), 7);
    }
}

// The text as UTF-16 (little- or big-endian) code units.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string out;
    auto unit = [&](char32_t u) {
        const char lo = static_cast<char>(u & 0xFF);
        const char hi = static_cast<char>((u >> 8) & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t u = tavlets::NextUtf8(utf8, pos).value_or(U'?');
        // Code points above the BMP become a surrogate pair. For U+1F600: 0x1F600 - 0x10000 =
        // 0xF600; 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
        if (u >= 0x10000) {
            unit(0xD800 + ((u - 0x10000) >> 10));
            unit(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            unit(u);
        }
    }
    return out;
}

// What the registry editor exports, in every encoding a hive may come in.
TEST_F(RegHiveTest, ReadsHivesInUtf16AndWithByteOrderMarks) {
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\K]\r\n"
                             "\"Prefix\"=\"caf\xc3\xa9 \xe2\x82\xac\"\r\n" // "café €"
                             "\"Use Suffix\"=dword:00000001\r\n"
                             "\"Bin\"=hex:01,02,\\\r\n  03\r\n\r\n";
    const struct {
        const char* what;
        std::string bytes;
        // The mark is followed by the header's first letter 'W' in that encoding, so the checked
        // bytes prove the text's encoding as well as the mark.
        std::string mark; // how the file begins after a write
    } cases[] = {
        {"UTF-16LE with its mark", "\xff\xfe" + Utf16(text, false), std::string("\xff\xfeW\0", 4)},
        {"UTF-16BE with its mark", "\xfe\xff" + Utf16(text, true), std::string("\xfe\xff\0W", 4)},
        {"UTF-16LE without a mark", Utf16(text, false), std::string("\xff\xfeW\0", 4)},
        {"UTF-8 with its mark", "\xef\xbb\xbf" + text, "\xef\xbb\xbfW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(file_, c.bytes);
        // The second pass reads the file the first pass wrote, so the rewritten encoding must load
        // just as well.
        for (int pass = 0; pass < 2; ++pass) { // as found, then as written back
            auto hive = Open();
            EXPECT_THAT(hive->TakeProblems(), ::testing::IsEmpty());
            ASSERT_NE(hive->Find("Software\\K", "Prefix"), nullptr);
            // The UTF-8 text is held in memory as Windows-1252 bytes.
            EXPECT_EQ(hive->Find("Software\\K", "Prefix")->data, "caf\xe9 \x80"); // ANSI
            ASSERT_NE(hive->Find("Software\\K", "Use Suffix"), nullptr);
            EXPECT_EQ(hive->Find("Software\\K", "Use Suffix")->AsDword(), 1);
            ASSERT_NE(hive->Find("Software\\K", "Bin"), nullptr);
            EXPECT_EQ(hive->Find("Software\\K", "Bin")->data, "\x01\x02\x03");
            hive->SetValue("Software\\K", "Written", RegValue::Dword(pass));
            hive->Flush();
            // Written back in the encoding it came in, mark and all.
            EXPECT_EQ(ReadText(file_).substr(0, c.mark.size()), c.mark);
        }
        // The second pass wrote 1 over the first pass's 0.
        EXPECT_EQ(Open()->Find("Software\\K", "Written")->AsDword(), 1);
    }
}

// UTF-16 that is cut short or holds a broken character: the line is
// reported and skipped, the lines around it are read.
TEST_F(RegHiveTest, BrokenUtf16IsReportedByLine) {
    const std::string head = "\xff\xfe" + Utf16("Windows Registry Editor Version 5.00\r\n\r\n"
                                                "[HKEY_CURRENT_USER\\K]\r\n"
                                                "\"good\"=dword:00000005\r\n",
                                                false);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the middle of a character",
         head + Utf16("\"after\"=\"ok\"\r\n\"cut\"=\"x", false) + "y"},
        {"a lone surrogate", head + Utf16("\"after\"=\"ok\"\r\n\"bad\"=\"", false) +
                                 std::string("\x00\xd8", 2) + Utf16("\"\r\n", false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(file_, c.bytes);
        auto hive = Open();
        const auto problems = hive->TakeProblems();
        ASSERT_FALSE(problems.empty());
        EXPECT_THAT(problems.front(), HasSubstr("line 6: not readable text"));
        EXPECT_EQ(hive->Find("K", "good")->AsDword(), 5);
        ASSERT_NE(hive->Find("K", "after"), nullptr);
        EXPECT_EQ(hive->Find("K", "after")->data, "ok");
    }
}

// Left as it is, a damaged hive is not written at all: the changes stay in
// memory until a write may replace it.
TEST_F(RegHiveTest, DamagedHiveKeptAsItIsHoldsTheChanges) {
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
                                "\"good\"=dword:00000005\n\"cut\"=\"abc";
    WriteText(file_, damaged);
    auto hive = Open();
    EXPECT_FALSE(hive->TakeProblems().empty());
    hive->SetValue("K", "new", RegValue::Dword(7));
    // With Keep, Flush returns false and writes nothing, not even the ".damaged" copy, and the
    // change stays pending in memory.
    EXPECT_FALSE(hive->Flush(SyncedFile::IfDamaged::Keep));
    EXPECT_EQ(ReadText(file_), damaged);
    EXPECT_FALSE(std::filesystem::exists(file_ + ".damaged"));
    EXPECT_TRUE(hive->HasChanges());
    EXPECT_EQ(hive->Find("K", "new")->AsDword(), 7);

    // With Replace, the damaged bytes are saved aside and the hive is written with the pending
    // change.
    EXPECT_TRUE(hive->Flush(SyncedFile::IfDamaged::Replace));
    EXPECT_EQ(ReadText(file_ + ".damaged"), damaged);
    auto again = Open();
    EXPECT_TRUE(again->TakeProblems().empty());
    EXPECT_EQ(again->Find("K", "good")->AsDword(), 5);
    EXPECT_EQ(again->Find("K", "new")->AsDword(), 7);

    // A sound hive is written either way.
    again->SetValue("K", "more", RegValue::Dword(8));
    // Keep only holds back a damaged hive. A sound one is written and Flush returns true.
    EXPECT_TRUE(again->Flush(SyncedFile::IfDamaged::Keep));
    EXPECT_EQ(Open()->Find("K", "more")->AsDword(), 8);
}

// A write that fails leaves the file as it was and keeps the change pending.
TEST_F(RegHiveTest, FailedWriteKeepsTheFileAndTheChange) {
    {
        auto hive = Open();
        hive->SetValue("K", "old", RegValue::Dword(1));
        hive->Flush();
    }
    const std::string before = ReadText(file_);
    // Wraps the real file system so that a chosen operation fails.
    tavlets::fake::FailingFileSystem failing(tavlets::platform::RealFileSystem());
    RegHive hive(failing, file_, "HKEY_CURRENT_USER");
    hive.Refresh();
    hive.SetValue("K", "new", RegValue::Dword(2));
    // Folder, lock, the read (open, size, bytes), then the write fails.
    failing.FailAt(6, true);
    // The failure surfaces from Flush as a FileIOError, before the file is replaced.
    EXPECT_THROW(hive.Flush(), tavlets::platform::FileIOError);
    EXPECT_EQ(ReadText(file_), before);
    EXPECT_TRUE(hive.HasChanges());
    // Once healed, the pending change is written by the next Flush.
    failing.Heal();
    hive.Flush();
    EXPECT_THAT(ReadText(file_), HasSubstr("\"new\"=dword:00000002"));
}

} // namespace

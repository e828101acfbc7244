/*
 * Tests IniFile against real files in a temporary folder: each test opens the file through the
 * fixture's Open, changes it, calls Flush, and then opens it again or reads the raw text to see
 * what reached the disk. The cases cover values that need quoting, names and values an INI file
 * cannot hold, hand-written files whose comments must survive, two open copies writing the same
 * file, and damaged files that load in part and leave a ".damaged" copy when written.
 */
#include "config/IniFile.h"

#include "TempDir.h"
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

class IniFileTest : public ::testing::Test {
protected:
    // Refresh reads the file before the IniFile is handed out; without it the tests would see an
    // empty file.
    std::unique_ptr<IniFile> Open() {
        auto ini = std::make_unique<IniFile>(tavlets::platform::RealFileSystem(), file_);
        ini->Refresh();
        return ini;
    }
    TempDir dir_;
    // Depends on dir_ being declared, and so constructed, before file_.
    std::string file_ = dir_.Path("Tavlets.ini");
};

// Values that need care in an INI file come back exactly as written.
TEST_F(IniFileTest, ValuesRoundTrip) {
    const std::pair<std::string, std::string> cases[] = {
        {"Prefix", "//"},
        {"Blank Prefix", " ,"},   // leading blank
        {"Trailing", "abc  "},    // trailing blanks
        {"Quoted", "\"quoted\""}, // quotes at both ends
        {"Punctuation Chars", "!\"'),-.:;?]`"},
        {"Equals", "a=b=c"},
        {"Empty", ""},
        {"Ansi", "caf\xe9"},
    };
    {
        // The inner scope destroys this copy before the file is opened again, so the second Open
        // reads only what Flush put on disk.
        auto ini = Open();
        for (const auto& [name, value] : cases) {
            ini->Write("General", name, value);
        }
        ini->Flush();
    }
    auto ini = Open();
    EXPECT_TRUE(ini->TakeProblems().empty());
    for (const auto& [name, value] : cases) {
        // The section is read back as "general", so section names must match without regard to
        // case.
        EXPECT_EQ(ini->Read("general", name), value) << name;
    }
    const std::string text = ReadText(file_);
    // Lines end in CRLF, "//" stays bare, and a value with a leading blank is written in quotes so
    // that the blank is kept.
    EXPECT_THAT(text, HasSubstr("[General]\r\nPrefix=//\r\nBlank Prefix=\" ,\"\r\n"));
}

TEST_F(IniFileTest, RefusesWhatAnIniFileCannotHold) {
    auto ini = Open();
    // Each write is refused: a line break in a value, an '=' in a name, an empty name, and a ']'
    // in a section name.
    EXPECT_THROW(ini->Write("S", "name", "two\r\nlines"), std::invalid_argument);
    EXPECT_THROW(ini->Write("S", "a=b", "x"), std::invalid_argument);
    EXPECT_THROW(ini->Write("S", "", "x"), std::invalid_argument);
    EXPECT_THROW(ini->Write("S]", "n", "x"), std::invalid_argument);
    // A refused write leaves nothing pending.
    EXPECT_FALSE(ini->HasChanges());
}

TEST_F(IniFileTest, ReadsStandardFilesAndKeepsComments) {
    // The file is written by hand with LF endings, blanks around '=' and a trailing blank, and a
    // second "FILE 0" that differs only in case.
    WriteText(file_, "; written by hand\n[Tavlets]\nFirst Time = 0 \n; note\n"
                     "[MRU]\nfile 0=C:\\a.tvx\nfile 1=\"C:\\b.tvx\"\nFILE 0=ignored\n");
    auto ini = Open();
    EXPECT_TRUE(ini->TakeProblems().empty());
    EXPECT_EQ(ini->Read("tavlets", "first time"), "0");
    // The later "FILE 0" is not listed, so the first of two names that differ only in case wins.
    EXPECT_THAT(ini->ValueNames("mru"), ElementsAre("file 0", "file 1"));
    EXPECT_EQ(ini->Read("MRU", "file 0"), "C:\\a.tvx");
    EXPECT_EQ(ini->Read("MRU", "file 1"), "C:\\b.tvx");
    EXPECT_TRUE(ini->DeleteValue("MRU", "File 1"));
    ini->EraseSection("Nothing");
    ini->Write("New", "x", "1");
    ini->Flush();
    // On rewrite, every line gets CRLF, blanks around the '=' are trimmed, comments stay in place,
    // and a blank line comes before each section. The duplicate and the deleted value are gone,
    // and the new section comes last.
    EXPECT_EQ(ReadText(file_), "; written by hand\r\n\r\n[Tavlets]\r\nFirst Time=0\r\n; note\r\n"
                               "\r\n[MRU]\r\nfile 0=C:\\a.tvx\r\n\r\n[New]\r\nx=1\r\n");
}

TEST_F(IniFileTest, TwoWritersKeepEachOthersValues) {
    auto program = Open();
    // Both copies are opened before either writes, so the program's Flush must merge with the
    // wizard's values already on disk rather than overwrite them.
    auto wizard = Open();
    wizard->Write("General", "Use Suffix", "1");
    wizard->Flush();
    program->Write("Activation", "Use Tray", "0");
    program->Flush();
    auto check = Open();
    EXPECT_EQ(check->Read("General", "Use Suffix"), "1");
    EXPECT_EQ(check->Read("Activation", "Use Tray"), "0");
}

TEST_F(IniFileTest, DamagedFileLoadsWhatCanBeReadAndLosesNothingOnWrite) {
    const std::string head = "[General]\nPrefix=//\n";
    const struct {
        const char* what;
        std::string bytes;
        std::string problem;
    } cases[] = {
        {"not a value", head + "this is not a value\nRetype=1\n", "line 3: not a value"},
        {"binary garbage", head + std::string("\x00\x02\xff\xfe\n", 5) + "Retype=1\n",
         "line 3: not readable text"},
        {"truncated section", head + "Retype=1\n[Gen", "line 4: a section line without"},
        {"value before any section", "stray=1\n" + head + "Retype=1\n",
         "line 1: a value outside any section"},
    };
    // Each case reuses file_, so each Flush must replace the ".damaged" copy that the case before
    // it left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(file_, c.bytes);
        auto ini = Open();
        const auto problems = ini->TakeProblems();
        ASSERT_FALSE(problems.empty());
        EXPECT_THAT(problems.front(), HasSubstr(c.problem));
        // The values on both sides of the bad line are still loaded.
        EXPECT_EQ(ini->Read("General", "Prefix"), "//");
        EXPECT_EQ(ini->Read("General", "Retype"), "1");
        ini->Write("General", "Added", "x");
        ini->Flush();
        EXPECT_EQ(ReadText(file_ + ".damaged"), c.bytes);
        auto again = Open();
        // The rewritten file loads with no problems, so only readable lines were carried over.
        EXPECT_TRUE(again->TakeProblems().empty());
        EXPECT_EQ(again->Read("General", "Prefix"), "//");
        EXPECT_EQ(again->Read("General", "Retype"), "1");
        EXPECT_EQ(again->Read("General", "Added"), "x");
    }
}

} // namespace

// The store commands of tavletctl, run as a separate program.

#include "StoreTestSupport.h"
#include "TavletctlRun.h"

#include "store/TDataFile.h"

#include <filesystem>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

using Result = TavletctlResult;

class Tavletctl : public StoreTest {
protected:
    // Runs tavletctl with stdin from /dev/null (no terminal: questions get No).
    Result Run(const std::vector<std::string>& args) {
        return RunTavletctl(TAVLETCTL_PATH, dir_.string(), args);
    }

    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

} // namespace

// The --yes option answers the question to create the missing file with Yes. Ids start at 0, so
// the first tavlet added is tavlet 0.
TEST_F(Tavletctl, AddListShowEnableDelete) {
    const std::string file = PathOf("t.tvx");
    Result r = Run({"add", file, "hw", "hello world", "--notes", "a note", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "added 'hw' as tavlet 0"));
    EXPECT_TRUE(Has(r.err, "(--yes: Yes)")); // the file did not exist

    // Names compare without regard to case: "HW" clashes with "hw", and the command exits with 1.
    r = Run({"add", file, "HW", "again"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "exists already")) << r.err;

    r = Run({"list", file});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "hello world"));
    EXPECT_TRUE(Has(r.out, "1 tavlet(s)"));

    ASSERT_EQ(Run({"disable", file, "hw"}).code, 0);
    // This opens the file in this process and reads the record directly, not through the program's
    // own output.
    TDataFile check(files_, prompt_, file, true);
    ASSERT_EQ(check.Rows().Count(), 1);
    EXPECT_EQ(check.Rows().Get(0).Enabled, 0);

    // "#0" picks the tavlet by its id instead of by its name.
    r = Run({"show", file, "#0"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "enabled:       no"));
    EXPECT_TRUE(Has(r.out, "a note"));

    ASSERT_EQ(Run({"delete", file, "hw"}).code, 0);
    // After delete the name is gone, so show fails with exit code 1.
    r = Run({"show", file, "hw"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "no tavlet 'hw'"));
}

// Characters the code page lacks would be stored as '?': the tavlet is not
// added, and the error names them.
TEST_F(Tavletctl, AddRefusesCharactersTheCodePageLacks) {
    const std::string file = PathOf("t.tvx");
    // These characters are in code page 1252, so this add succeeds. It gives the one tavlet the
    // later checks expect.
    ASSERT_EQ(Run({"add", file, "ok", "caf\u00E9 \u20AC", "--yes"}).code, 0);
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {{"add", file, "ru", "\u041F\u0440\u0438\u0432\u0435\u0442 \u041F"},
         "the text holds characters that code page 1252 has no place for: "
         "\u041F\u0440\u0438\u0432\u0435\u0442;"},
        {{"add", file, "\u0444", "text"},
         "the name holds characters that code page 1252 has no place for: \u0444;"},
        {{"add", file, "em", "text", "--notes", "\U0001F600"},
         "the notes holds characters that code page 1252 has no place for: \U0001F600;"},
    };
    // Each refused add exits with 1. Its message names only the characters that lack a place, and
    // it names the field that holds them: text, name or notes.
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 1) << c.said;
        EXPECT_TRUE(Has(r.err, c.said)) << r.err;
    }
    // None of the refused adds reached the file. It still lists only the first tavlet, with its
    // characters intact.
    const Result list = Run({"list", file});
    EXPECT_TRUE(Has(list.out, "1 tavlet(s)")) << list.out;
    EXPECT_TRUE(Has(list.out, "caf\u00E9 \u20AC")) << list.out;
}

TEST_F(Tavletctl, ErrorsAndQuestionsWithoutATerminal) {
    const std::string missing = PathOf("missing.tvx");
    // stdin is /dev/null, so the create question is answered No. Opening then fails with 1, and no
    // file is made.
    Result r = Run({"list", missing});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "Do you want to create the file?"));
    EXPECT_TRUE(Has(r.err, "no terminal to answer and no --yes: No"));
    EXPECT_TRUE(Has(r.err, "tavletctl: could not open"));
    EXPECT_FALSE(std::filesystem::exists(missing));

    // Usage errors exit with 2, apart from the 1 of a command that fails; --help exits with 0.
    r = Run({"list", missing, "--bogus"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(Has(r.err, "unknown option '--bogus'"));
    EXPECT_EQ(Run({"frobnicate"}).code, 2);
    r = Run({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* command :
         {"list", "show", "add", "delete", "enable", "disable", "categories", "convert", "check"}) {
        // Each command must appear indented by two spaces and followed by a space. The same word
        // inside a description does not count.
        EXPECT_TRUE(Has(r.out, std::string("  ") + command + " ")) << command;
    }
}

TEST_F(Tavletctl, ConvertAndCheck) {
    const std::string old = PathOf("old.tvx");
    // This builds a version-2002 file with two tavlets. check reports its version and count.
    WriteFileBytes(old, OldFile(2002, {Old("a", "alpha"), Old("b", "beta")}));
    Result r = Run({"check", old});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "version:       2002"));
    EXPECT_TRUE(Has(r.out, "tavlets:       2"));

    // convert rewrites the file as version 2003 and keeps the old bytes as old_bakv2.~tvx beside
    // it.
    r = Run({"convert", old});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "from version 2002: 2 tavlet(s)")) << r.out;
    EXPECT_TRUE(std::filesystem::exists(PathOf("old_bakv2.~tvx")));
    r = Run({"check", old});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(Has(r.out, "version:       2003"));

    // An orphaned text chunk and a tavlet in a missing category are reported.
    const std::string odd = PathOf("odd.tvx");
    // The record for id 0 gives category 5, which the file lacks, and the text chunk for id 9 has
    // no record. check exits with 1 and reports both faults.
    WriteFileBytes(
        odd, File2003({{1, 2, 0, TavletRecord("x", 1, 5)}, {1, 3, 0, "y"}, {1, 3, 9, "orphan"}}));
    r = Run({"check", odd});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.out, "text chunk for id 9, which has no tavlet")) << r.out;
    EXPECT_TRUE(Has(r.out, "missing category 5")) << r.out;

    const std::string damaged = PathOf("damaged.tvx");
    Bytes b = File2003({{1, 3, 0, "x"}});
    // This writes 9 at byte 8, the value the message reports as the directory's entry count, so
    // the directory no longer fits the file.
    PutU32(b, 8, 9);
    WriteFileBytes(damaged, b);
    r = Run({"check", damaged});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.out, "is damaged: its directory of 9 entries does not fit")) << r.out;

    // A tavlet whose text chunk is shorter than its record says: the file
    // lists, with a warning that names the fault.
    const std::string shortText = PathOf("short.tvx");
    // The record claims 10 bytes of text while its chunk holds 1. list still exits with 0, but it
    // warns on stderr.
    WriteFileBytes(shortText, File2003({{1, 2, 0, TavletRecord("x", 10)}, {1, 3, 0, "y"}}));
    r = Run({"list", shortText});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(Has(r.err, "warning: '" + shortText +
                               "' is damaged: tavlet 0 (\"x\") gives a text length of 10 bytes"))
        << r.err;

    // The damaged file is repaired into its place and kept beside it.
    r = Run({"repair", damaged});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "kept as " + PathOf("damaged.damaged.tvx"))) << r.out;
    // The kept copy is byte for byte the damaged file b, and the repaired file then passes check.
    EXPECT_EQ(ReadFileBytes(PathOf("damaged.damaged.tvx")), b);
    EXPECT_EQ(Run({"check", damaged}).code, 0);
    // Repairing a file with no damage leaves it alone and says so.
    r = Run({"repair", damaged});
    EXPECT_TRUE(Has(r.out, "has no damage to repair")) << r.out;
}

// One process holds the file exclusively: tavletctl waits for it, then says
// that the file is in use by another program.
TEST_F(Tavletctl, HeldFileIsWaitedForThenReportedInUse) {
    const std::string file = PathOf("held.tvx");
    ASSERT_EQ(Run({"add", file, "a", "b", "--yes"}).code, 0);
    // The file is held open exclusively in this process until CloseDataFile. While it is held,
    // list fails with 1.
    TDataFile holder(files_, prompt_, file, true);
    ASSERT_TRUE(holder.OpenDataFile(dfm::Exclusive));
    Result r = Run({"list", file});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "The file, \"" + file + "\", is in use by another program.")) << r.err;
    holder.CloseDataFile();
    // Once the file is released, the same list succeeds.
    EXPECT_EQ(Run({"list", file}).code, 0);
}

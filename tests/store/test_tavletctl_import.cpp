// tavletctl import and export, run as a separate program.

#include "ImportTestSupport.h"
#include "TavletctlTest.h"

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class TavletctlImport : public TavletctlTest {
protected:
    NameText Tavlets(const std::string& path) {
        store::TDataFile file(files_, prompt_, path, true);
        NameText out;
        for (int i = 0; i < file.Rows().Count(); ++i) {
            const TMemRec& r = file.Rows().Get(i);
            out.emplace_back(r.Name.Str(), std::string(r.Replacement()));
        }
        return out;
    }
};

TEST_F(TavletctlImport, ImportsEachTextFormatAndExportsItBack) {
    const std::string file = PathOf("t.tvx");
    WriteFileBytes(PathOf("a.csv"), "teh,the\r\nsig,\"Kind, regards\"\r\n");
    TavletctlResult r = Run({"import", file, PathOf("a.csv"), "--format", "csv", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "imported 2 tavlet(s)")) << r.out;

    WriteFileBytes(PathOf("b.txt"), "\"teh\",\"THE\"\r\n");
    r = Run({"import", file, PathOf("b.txt"), "--format", "ascii", "--policy", "replace"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Tavlets(file), (NameText{{"teh", "THE"}, {"sig", "Kind, regards"}}));

    r = Run({"export", file, PathOf("out.txt"), "--format", "tagged"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(PathOf("out.txt")),
              "<ITEM NAME>teh\r\nTHE\r\n<ITEM NAME>sig\r\nKind, regards");
    r = Run({"import", PathOf("copy.tvx"), PathOf("out.txt"), "--format", "tagged", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Tavlets(PathOf("copy.tvx")), Tavlets(file));

    r = Run({"export", file, PathOf("list.txt"), "--format", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(PathOf("list.txt")),
              "Tavlet: teh\r\nReplacement Text: THE\r\n\r\nTavlet: sig\r\nReplacement Text: "
              "Kind, regards\r\n\r\n");
}

// Command lines the import and export commands refuse before touching a file,
// each with the reason.
TEST_F(TavletctlImport, RefusedCommandLinesSayWhy) {
    const std::string file = PathOf("main.tvx");
    const std::string csv = PathOf("a.csv");
    const struct {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{"export", file, PathOf("out.txt")}, "--format is needed"},
        {{"import", file, csv, "--format"}, "option --format needs a value"},
        {{"export", file, PathOf("part.tvx"), "--format", "tvx", "--tavlet"},
         "option --tavlet needs a value"},
        {{"import", file, "--format", "csv"}, "wrong number of arguments"},
        {{"import", file, csv, PathOf("b.csv"), "--format", "csv"}, "wrong number of arguments"},
        {{"import", file, csv, "--format", "csv", "--verbose"}, "unknown option '--verbose'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const TavletctlResult r = Run(c.arguments);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(TavletctlImport, AFormattingErrorFailsTheCommandAndNamesTheLine) {
    const std::string file = PathOf("t.tvx");
    WriteFileBytes(PathOf("b.txt"), "\"a\",\"b\"\r\n\"c\"\r\n");
    const TavletctlResult r = Run({"import", file, PathOf("b.txt"), "--format", "ascii", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "Line 2: the line ends after the name")) << r.err;
    EXPECT_EQ(Tavlets(file), (NameText{{"a", "b"}}));

    // A duplicate question without a terminal to answer it stops the import.
    const TavletctlResult again =
        Run({"import", file, PathOf("b.txt"), "--format", "ascii", "--policy", "prompt"});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(Has(again.err, "Duplicate Tavlet Found")) << again.err;
    EXPECT_EQ(Tavlets(file), (NameText{{"a", "b"}}));
}

TEST_F(TavletctlImport, MovesChosenTavletsBetweenTavletFiles) {
    const std::string file = PathOf("t.tvx");
    WriteFileBytes(PathOf("a.csv"), "one,1\r\ntwo,2\r\nthree,3\r\n");
    ASSERT_EQ(Run({"import", file, PathOf("a.csv"), "--format", "csv", "--yes"}).code, 0);

    TavletctlResult r = Run({"export", file, PathOf("part.tvx"), "--format", "tvx", "--tavlet",
                             "THREE", "--tavlet", "#0"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Tavlets(PathOf("part.tvx")), (NameText{{"three", "3"}, {"one", "1"}}));

    r = Run({"import", PathOf("other.tvx"), PathOf("part.tvx"), "--format", "tvx", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Tavlets(PathOf("other.tvx")), (NameText{{"three", "3"}, {"one", "1"}}));

    r = Run({"import", file, file, "--format", "tvx"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "is currently in use by Tavlets.")) << r.err;
}

} // namespace

// The line and item readers of the text imports: ASCII-delimited quoting,
// CSV quoting and tagged text items.

#include "store/AsciiDelimitedSource.h"
#include "store/CsvSource.h"
#include "store/TTextImport.h"
#include "store/TaggedTextSource.h"

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::store;

namespace {

struct LineCase {
    std::string line;
    bool ok;
    std::string name;
    std::string text;
};

class AsciiLine : public ::testing::TestWithParam<LineCase> {};

// ParseAsciiLine gives back an optional fault, and an empty one means the line was read. So
// success is judged by has_value against ok, and name and text are checked only on success.
TEST_P(AsciiLine, ReadsNameAndTextOrNamesTheFault) {
    const LineCase& c = GetParam();
    std::string name;
    std::string text;
    const auto fault = ParseAsciiLine(c.line, name, text);
    EXPECT_EQ(!fault.has_value(), c.ok) << c.line << ": " << fault.value_or("");
    if (c.ok) {
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(text, c.text) << c.line;
    }
}

// A quote followed by anything other than optional spaces and a comma stays inside the field, so
// "ab"c" reads as ab"c. Text before the first quote and after the second field's closing quote is
// dropped. A line fails with one quoted field, an unclosed quote, an unquoted second field, or no
// quotes at all.
INSTANTIATE_TEST_SUITE_P(
    Quoting, AsciiLine,
    ::testing::Values(LineCase{R"("abc","def")", true, "abc", "def"},
                      LineCase{R"("abc"   ,"def")", true, "abc", "def"},
                      LineCase{R"("ab"c","def")", true, R"(ab"c)", "def"},
                      LineCase{R"("a" b","c")", true, R"(a" b)", "c"},
                      LineCase{R"(skipped "abc","def", ignored)", true, "abc", "def"},
                      LineCase{R"("abc","de"f")", true, "abc", R"(de"f)"},
                      LineCase{R"("abc","a, b")", true, "abc", "a, b"},
                      LineCase{R"("abc","")", true, "abc", ""},
                      LineCase{"  \"abc\",\"def\"  \t", true, "abc", "def"},
                      LineCase{R"("abc")", false, "", ""}, LineCase{R"("abc",)", false, "", ""},
                      LineCase{R"("abc","def)", false, "", ""},
                      LineCase{R"("abc,def)", false, "", ""},
                      LineCase{R"("abc",def)", false, "", ""}, LineCase{"abc,def", false, "", ""}));

class CsvLine : public ::testing::TestWithParam<LineCase> {};

// ParseCsvLine reports no fault, so only the first two fields are compared and ok is not used
// here.
TEST_P(CsvLine, ReadsTheFirstTwoFields) {
    const LineCase& c = GetParam();
    std::string name;
    std::string text;
    ParseCsvLine(c.line, name, text);
    EXPECT_EQ(name, c.name) << c.line;
    EXPECT_EQ(text, c.text) << c.line;
}

// Doubled quotes inside a quoted field become one. Fields past the second are dropped, and a
// missing second field leaves text empty. An empty quoted field keeps its two quote characters, as
// in abc,"" giving text "". After a closing quote the next field begins even without a comma:
// "abc"def,ghi gives abc and def. An unclosed quote runs to the end of the line.
INSTANTIATE_TEST_SUITE_P(Quoting, CsvLine,
                         ::testing::Values(LineCase{"abc,def", true, "abc", "def"},
                                           LineCase{R"("abc","def")", true, "abc", "def"},
                                           LineCase{R"("say ""hi""",x)", true, R"(say "hi")", "x"},
                                           LineCase{R"("a,b","c,d")", true, "a,b", "c,d"},
                                           LineCase{"abc,def,ghi", true, "abc", "def"},
                                           LineCase{"abc", true, "abc", ""},
                                           LineCase{"abc,", true, "abc", ""},
                                           LineCase{R"(abc,"")", true, "abc", R"("")"},
                                           LineCase{R"("",x)", true, R"("")", "x"},
                                           LineCase{R"("abc"def,ghi)", true, "abc", "def"},
                                           LineCase{R"("abc)", true, "abc", ""},
                                           LineCase{R"(a"b,c)", true, R"(a"b)", "c"}));

// The first line is the name, the REPLACE line the base word, and each SUFFIX line sets a bit and
// a text slot for its letter. Here d goes to slot 2 (mask 4), s to slot 9 (512), and x to slot 11
// (2048), with x also kept as CustomSuffix. The sum is 4 | 512 | 2048.
TEST(TaggedItem, TakesTheSuffixLinesAndTheTextExactly) {
    const std::string item = "recieve\r\n<REPLACE>receive\r\n<SUFFIX>d:received\r\n"
                             "<SUFFIX>x:receiving\r\n<SUFFIX>s:receives\r\nreceive\r\nline 2\r\n";
    const auto parsed = ParseTaggedItem(item, false, SuffixLetters());
    ASSERT_TRUE(parsed);
    const TTavletHead& h = parsed->Head;
    EXPECT_EQ(h.Name.Str(), "recieve");
    EXPECT_EQ(h.BaseWord.Str(), "receive");
    EXPECT_EQ(h.SuffixMask, 4 | 512 | 2048);
    EXPECT_EQ(h.CustomSuffix, 'x');
    EXPECT_EQ(h.SuffixText[2].Str(), "received");
    EXPECT_EQ(h.SuffixText[9].Str(), "receives");
    EXPECT_EQ(h.SuffixText[11].Str(), "receiving");
    // Only the separating CR LF goes.
    EXPECT_EQ(parsed->Text, "receive\r\nline 2");
}

// The second argument marks the last item, which keeps its final CR LF. Any other item loses one
// CR LF only, so a doubled break leaves "regards\r\n".
TEST(TaggedItem, TheLastItemKeepsTheBreakThatEndsItsText) {
    EXPECT_EQ(ParseTaggedItem("sig\r\nregards\r\n", true, SuffixLetters())->Text, "regards\r\n");
    EXPECT_EQ(ParseTaggedItem("sig\r\nregards\r\n", false, SuffixLetters())->Text, "regards");
    EXPECT_EQ(ParseTaggedItem("sig\r\nregards\r\n\r\n", false, SuffixLetters())->Text,
              "regards\r\n");
}

// A 40-letter name line is cut to 32 letters, and the remaining 8 open the body. Since the body
// has begun, the tag lines that follow are kept as plain text and no suffix bit is set.
TEST(TaggedItem, ALongNameLineBeginsTheBodyAndItsTagsAreText) {
    const std::string letters40 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    const auto parsed =
        ParseTaggedItem(letters40 + "\r\n<REPLACE>x\r\n<SUFFIX>b:y\r\nbody", true, SuffixLetters());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Head.Name.Str(), letters40.substr(0, 32));
    EXPECT_EQ(parsed->Head.SuffixMask, 0);
    EXPECT_EQ(parsed->Text, letters40.substr(32) + "\r\n<REPLACE>x\r\n<SUFFIX>b:y\r\nbody");
}

// The base word is cut to 25 characters. With SuffixLetters(true), j takes slot 5 (mask 32) and i
// becomes the custom letter in slot 11 (2048). With false the two letters swap roles.
TEST(TaggedItem, WordsAreCutAndTheLetterIFollowsTheJSetting) {
    const std::string item =
        "t\r\n<REPLACE>" + std::string(30, 'w') + "\r\n<SUFFIX>j:jay\r\n<SUFFIX>i:eye\r\ntext";
    const auto withJ = ParseTaggedItem(item, true, SuffixLetters(true));
    EXPECT_EQ(withJ->Head.BaseWord.Str(), std::string(25, 'w'));
    EXPECT_EQ(withJ->Head.SuffixMask, 32 | 2048);
    EXPECT_EQ(withJ->Head.SuffixText[5].Str(), "jay");
    EXPECT_EQ(withJ->Head.CustomSuffix, 'i');
    const auto withI = ParseTaggedItem(item, true, SuffixLetters(false));
    EXPECT_EQ(withI->Head.SuffixText[5].Str(), "eye");
    EXPECT_EQ(withI->Head.CustomSuffix, 'j');
}

// Whether or not a cut-short item parses, its text may not grow past the item's length. An item of
// only blank lines gives no result.
TEST(TaggedItem, CutShortTagsDoNotReadPastTheItem) {
    for (const std::string item :
         {"t\r\n<SUFFIX>", "t\r\n<SUFFIX>b", "t\r\n<SUFFIX>\r\n", "t\r\n<REPLACE>", "\r\n", ""}) {
        const auto parsed = ParseTaggedItem(item, true, SuffixLetters());
        if (parsed) {
            EXPECT_LE(parsed->Text.size(), item.size());
        }
    }
    EXPECT_FALSE(ParseTaggedItem("\r\n  \r\n", true, SuffixLetters()));
}

// Execution 0 gives UseClipboard 1, and CaseSensitive, TextDelay and CurrentCategory carry over as
// CaseMode, KeyDelay and CategoryId. ReplLen is the text's byte count.
TEST(ImportedTavlet, TakesItsDefaultsFromTheSettings) {
    ImportDefaults d;
    d.Execution = 0;
    d.CaseSensitive = 2;
    d.TextDelay = 1234;
    d.CurrentCategory = 7;
    d.NoRemove = true;
    ImportItem item;
    item.Head.Name.Assign("n");
    item.Text = "{\\rtf1 x}";
    TTavletHead h = TTextImport::NewHead(item, d);
    EXPECT_EQ(h.Enabled, 1);
    EXPECT_EQ(h.UseClipboard, 1);
    EXPECT_EQ(h.CaseMode, 2);
    EXPECT_EQ(h.KeyDelay, 1234u);
    EXPECT_EQ(h.UseGlobal, 1);
    EXPECT_EQ(h.CategoryId, 7);
    EXPECT_EQ(h.NoRemove, 1);
    EXPECT_EQ(h.RichText, 1);
    EXPECT_EQ(h.ReplLen, item.Text.size());

    // Execution 1 turns UseClipboard off, and a category of -2 comes out as -1.
    d.Execution = 1;
    d.CurrentCategory = -2;
    // RichText needs lowercase {\rtf at the text's very first character. A leading space, upper
    // case, or RichByText false each leave it 0.
    item.Text = " {\\rtf1 x}";
    h = TTextImport::NewHead(item, d);
    EXPECT_EQ(h.UseClipboard, 0);
    EXPECT_EQ(h.CategoryId, -1);
    EXPECT_EQ(h.RichText, 0);
    item.Text = "{\\RTF1 x}";
    EXPECT_EQ(TTextImport::NewHead(item, d).RichText, 0);
    item.Text = "{\\rtf1 x}";
    item.RichByText = false; // AutoCorrect entries
    EXPECT_EQ(TTextImport::NewHead(item, d).RichText, 0);
}

} // namespace

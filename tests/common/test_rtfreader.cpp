#include "common/RtfLexer.h"
#include "common/RtfReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace tavlets;

namespace {

std::string Fixture(const std::string& name) {
    const char* dir = std::getenv("TAVLETS_TEST_DATA");
    const std::string path = std::string(dir ? dir : "tests/data") + "/rtf/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << path;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The source text behind the visible characters [pos, pos + len).
std::string SourceBehind(const RtfReader& reader, std::size_t pos, std::size_t len) {
    const RtfReader::Span first = reader.SourceOf(pos);
    const RtfReader::Span last = reader.SourceOf(pos + len - 1);
    return reader.Source().substr(first.Begin, last.End - first.Begin);
}

} // namespace

// --- Visible text --------------------------------------------------------

TEST(RtfReaderText, WordPadDocument) {
    const RtfReader reader(Fixture("wordpad.rtf"));
    ASSERT_TRUE(reader.IsRtf());
    // Font and colour tables, the generator, the old-style bullet text and its
    // numbering destination are not text; \'xx is a code page byte.
    EXPECT_EQ(reader.Text(), "Dear Sir,\r\nToday is <MM/DD/YYYY{YF000}>.\tCaf\xE9 cr\xE8me\r\n"
                             "received\r\nRegards\r\n");
}

TEST(RtfReaderText, WordDocument) {
    const RtfReader reader(Fixture("word.rtf"));
    // Style sheet, info, theme data, data store, field instruction and the
    // math properties are hidden; \rquote, \endash and \u239 with its fallback
    // give single characters; the field shows its result.
    EXPECT_EQ(reader.Text(), "It\x92s <DD Mmmmm YYYY{NF000}> \x96 na\xEFve link\r\n");
}

TEST(RtfReaderText, LibreOfficeDocument) {
    const RtfReader reader(Fixture("libreoffice.rtf"));
    // \u8364 is the euro sign of the code page; a character outside the code
    // page (a surrogate pair here) becomes one '?'; \line breaks the line.
    EXPECT_EQ(reader.Text(), "Price: 5\x80<TAB>due <hh:mm am{N}> \x93quoted\x94\r\n"
                             "Sm\xF6rg\xE5sbord ?\r\n");
}

TEST(RtfReaderText, EscapesAndDestinations) {
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {R"({\rtf1 a\\b\{c\}d})", "a\\b{c}d"},
        {R"({\rtf1 x\~y\-z\_w})", "x\xA0yz-w"},
        {"{\\rtf1 one\\\r\ntwo}", "one\r\ntwo"},
        // \* hides an unknown destination and everything inside it.
        {R"({\rtf1 a{\*\unknown b{\b c}}d})", "ad"},
        // An unknown destination without \* is ordinary text.
        {R"({\rtf1 a{\unknownword b}c})", "abc"},
        // \ucN: the number of fallback characters after \u, escapes and
        // control words counting as one each; a brace ends the fallback.
        {R"({\rtf1\uc2 \u233 XYz})", "\xE9z"},
        {R"({\rtf1\uc0 \u233 z})", "\xE9z"},
        {R"({\rtf1\uc2 \u233\'65\b z})", "\xE9z"},
        {R"({\rtf1\uc3 \u233 e}z)", "\xE9"},
        {R"({\rtf1{\uc3 \u233 e}z})", "\xE9z"},
        {R"({\rtf1\u-4064?})", "?"}, // U+F020, not in the code page
        // \uc applies to its group only.
        {R"({\rtf1{\uc0 \u233}\u233 ee})", "\xE9\xE9"
                                           "e"},
        // \bin data is skipped by count, braces and backslashes included.
        {"{\\rtf1 a{\\*\\blob\\bin4 }{\\\\}b}", "ab"},
        {"{\\rtf1 a\\bin3 x{}b}", "ab"},
        // Text after the document's closing brace is not part of it.
        {R"({\rtf1 in}out)", "in"},
        {"{\\rtf1 a\r\nb\nc}", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RtfPlainText(c.rtf), c.text) << c.rtf;
    }
}

TEST(RtfReaderText, DamagedDocumentsReadAsFarAsTheyGo) {
    struct Case {
        std::string rtf;
        std::string text;
    };
    const Case cases[] = {
        {R"({\rtf1 open{\b bold)", "openbold"},
        {R"({\rtf1 a}}}}b)", "a"},
        {R"({\rtf1 a\)", "a"},
        {R"({\rtf1 a\')", "a"},
        {R"({\rtf1 a\'4)", "a\x04"},
        {R"({\rtf1 a\'zz)", "azz"},
        {R"({\rtf1 a\u99999999999999999999 b})", "a?"},
        // At most 16 fallback characters are skipped.
        {R"({\rtf1 a\uc99999999 \u233 bcdefghijklmnopqrstuvwxyz})", "a\xE9rstuvwxyz"},
        {R"({\rtf1 a\bin999999999999 b})", "a"},
        {R"({\rtf1 a\bin-5 b})", "ab"},
        {R"({\rtf1 \verylongcontrolwordthatgoesonandonandonandonandonandon x})", "x"},
        {std::string("{\\rtf1 a\0b}", 11), "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RtfPlainText(c.rtf), c.text) << c.rtf;
    }
}

TEST(RtfReaderText, PlainTextSourceIsItsOwnText) {
    const std::string plain = "no {\\rtf here\r\n<TAB>";
    const RtfReader reader(plain);
    EXPECT_FALSE(reader.IsRtf());
    EXPECT_EQ(reader.Text(), plain);
    // Only "{\rtf" at the very start makes a document.
    EXPECT_FALSE(RtfReader(" {\\rtf1 x}").IsRtf());
    EXPECT_FALSE(RtfReader("{\\RTF1 x}").IsRtf());
}

// --- Map from visible characters to source bytes -----------------------------

TEST(RtfReaderMap, EachCharacterPointsAtWhatProducedIt) {
    const RtfReader reader(R"({\rtf1\uc1 a\'e9\u8217\'92\par\tab b{\*\x y}c})");
    ASSERT_EQ(reader.Text(), "a\xE9\x92\r\n\tbc");
    struct Case {
        std::size_t index;
        const char* source;
    };
    const Case cases[] = {
        {0, "a"},       {1, R"(\'e9)"}, {2, R"(\u8217\'92)"},
        {3, R"(\par)"}, {4, R"(\par)"}, {5, R"(\tab )"},
        {6, "b"},       {7, "c"},
    };
    for (const Case& c : cases) {
        const RtfReader::Span span = reader.SourceOf(c.index);
        EXPECT_EQ(reader.Source().substr(span.Begin, span.End - span.Begin), c.source) << c.index;
    }
    EXPECT_EQ(reader.SourceOf(99), RtfReader::Span{});
}

TEST(RtfReaderMap, TagInWordPadFixtureMapsToItsEscapedBraces) {
    const RtfReader reader(Fixture("wordpad.rtf"));
    const std::size_t pos = reader.Text().find('<');
    ASSERT_NE(pos, std::string::npos);
    EXPECT_EQ(SourceBehind(reader, pos, 19), R"(<MM/DD/YYYY\{YF000\}>)");
}

// --- Splicing --------------------------------------------------------------

TEST(RtfReaderSplice, ReplacesOnlyTheBytesBehindTheEdit) {
    const std::string source = Fixture("wordpad.rtf");
    const RtfReader reader(source);
    const std::size_t pos = reader.Text().find("<MM");
    const std::string out = reader.Splice(std::vector<TTextEdit>{{pos, 19, "03/05/2024"}});
    std::string expected = source;
    const std::string tag = R"(<MM/DD/YYYY\{YF000\}>)";
    expected.replace(expected.find(tag), tag.size(), "03/05/2024");
    EXPECT_EQ(out, expected);
}

TEST(RtfReaderSplice, TextIsEncodedForRtf) {
    const RtfReader reader(R"({\rtf1\b x\b0 y})");
    const std::string out =
        reader.Splice(std::vector<TTextEdit>{{0, 1, "a\\{b}\t\xE9\r\nc\nd\x01"}});
    EXPECT_EQ(out, R"({\rtf1\b a\\\{b\}\tab \'e9\par c\par d\'01\b0 y})");
    EXPECT_EQ(RtfPlainText(out), "a\\{b}\t\xE9\r\nc\r\nd\x01y");
}

// A tag whose characters lie in several formatting runs: the result takes the
// formatting of the tag's first character, as a rich-text control does when a
// selection is replaced; the control words and groups of the other runs stay,
// emptied of the covered characters.
TEST(RtfReaderSplice, EditAcrossFormattingRunsKeepsEveryControlWord) {
    const std::string source = R"({\rtf1{\b <DD }{\cf3 Mmmmm\i  YYYY\{NF000\}>} after})";
    const RtfReader reader(source);
    ASSERT_EQ(reader.Text(), "<DD Mmmmm YYYY{NF000}> after");
    const std::string out = reader.Splice(std::vector<TTextEdit>{{0, 22, "5 March 2024"}});
    EXPECT_EQ(out, R"({\rtf1{\b 5 March 2024}{\cf3 \i } after})");
    EXPECT_EQ(RtfPlainText(out), "5 March 2024 after");
}

TEST(RtfReaderSplice, WordFixtureTagSplitAcrossRuns) {
    const std::string source = Fixture("word.rtf");
    const RtfReader reader(source);
    const std::size_t pos = reader.Text().find("<DD");
    const std::size_t len = reader.Text().find('>') + 1 - pos;
    const std::string out = reader.Splice(std::vector<TTextEdit>{{pos, len, "5 March 2024"}});
    EXPECT_EQ(RtfPlainText(out), "It\x92s 5 March 2024 \x96 na\xEFve link\r\n");
    // The bold run holds the result; the coloured run is still there, empty.
    EXPECT_NE(out.find(R"(\b\insrsid9586513 5 March 2024})"), std::string::npos);
    EXPECT_NE(out.find(R"(\cf3\insrsid9586513 })"), std::string::npos);
    // Nothing else changed: the sizes differ by exactly the text swapped.
    const std::string tagSource = "<DD Mmmmm YYYY\\{NF000\\}>";
    EXPECT_EQ(out.size(), source.size() - tagSource.size() + 12);
}

// A control word ended by the next character rather than by a space must not
// run into text written after it or into the text after a removed character.
TEST(RtfReaderSplice, ControlWordsWithoutSpaceStaySeparate) {
    struct Case {
        const char* rtf;
        std::size_t pos;
        std::size_t len;
        const char* text;
        const char* out;
    };
    const Case cases[] = {
        // "\b0<" would become "\b05" and change the control word.
        {R"({\rtf1\b0<x>})", 0, 3, "5", R"({\rtf1\b0 5})"},
        {R"({\rtf1\b<x\b0>5})", 0, 3, "", R"({\rtf1\b \b0 5})"},
        {R"({\rtf1 a\tab<x>})", 2, 3, "b", R"({\rtf1 a\tab b})"},
        {R"({\rtf1 a\par\b<x>})", 3, 3, "9", R"({\rtf1 a\par\b 9})"},
        // A character after a removed one that ended a run.
        {R"({\rtf1 <x\i>7})", 0, 3, "", R"({\rtf1 \i 7})"},
    };
    for (const Case& c : cases) {
        const RtfReader reader(c.rtf);
        EXPECT_EQ(reader.Splice(std::vector<TTextEdit>{{c.pos, c.len, c.text}}), c.out) << c.rtf;
    }
}

TEST(RtfReaderSplice, UnicodeCharacterIsReplacedWithItsFallback) {
    const RtfReader reader(R"({\rtf1\uc1 x\u8364\'80y})");
    EXPECT_EQ(reader.Splice(std::vector<TTextEdit>{{1, 1, "EUR"}}), R"({\rtf1\uc1 xEURy})");
}

TEST(RtfReaderSplice, InsertionsAndOverlappingEdits) {
    const RtfReader reader(R"({\rtf1 ab\par})");
    // Insertion before a character and at the end of the text.
    EXPECT_EQ(reader.Splice(std::vector<TTextEdit>{{1, 0, "X"}, {4, 0, "Y"}}),
              R"({\rtf1 aXb\par Y})");
    EXPECT_EQ(reader.Splice(std::vector<TTextEdit>{{0, 2, "1"}, {1, 1, "2"}}), R"({\rtf1 1\par})");
    // Edits outside the text are left out.
    EXPECT_EQ(reader.Splice(std::vector<TTextEdit>{{3, 5, "Z"}}), reader.Source());
}

TEST(RtfReaderSplice, PlainTextSourceIsEditedDirectly) {
    const RtfReader reader("a\\b<TAB>c");
    EXPECT_EQ(reader.Splice(std::vector<TTextEdit>{{3, 5, "\t"}}), "a\\b\tc");
}

// --- The engine's three uses --------------------------------------------------

TEST(RtfReplaceAll, ReplaceWordKeepsFormattingAndFindsEveryOccurrence) {
    const std::string source =
        R"({\rtf1{\fonttbl{\f0 Receive Sans;}}\f0 I \b Receive\b0  it; receive receive.})";
    // Every occurrence, ignoring case, also when two follow closely; the font
    // table's "Receive" is not text.
    EXPECT_EQ(
        RtfReplaceAll(source, "receive", "received", true),
        R"({\rtf1{\fonttbl{\f0 Receive Sans;}}\f0 I \b received\b0  it; received received.})");
    // The search goes on after the written word, not inside it.
    EXPECT_EQ(RtfPlainText(RtfReplaceAll(R"({\rtf1 aa aa})", "a", "aa", false)), "aaaa aaaa");
    EXPECT_EQ(RtfReplaceAll(source, "absent", "x", true), source);
    EXPECT_EQ(RtfReplaceAll(source, "", "x", true), source);
}

TEST(RtfReplaceAll, ReplaceWordIgnoresCaseOfAccentedLetters) {
    EXPECT_EQ(RtfReplaceAll(R"({\rtf1 CAF\'c9 caf\'e9})", "caf\xE9", "bar", true),
              R"({\rtf1 bar bar})");
}

TEST(RtfReplaceAll, TabCommandsBecomeTabs) {
    const std::string source = Fixture("libreoffice.rtf");
    const std::string out = RtfReplaceAll(source, "<TAB>", "\t", false);
    EXPECT_EQ(RtfPlainText(out), "Price: 5\x80\tdue <hh:mm am{N}> \x93quoted\x94\r\n"
                                 "Sm\xF6rg\xE5sbord ?\r\n");
    EXPECT_NE(out.find(R"(5\u8364\'80\tab })"), std::string::npos);
    // Only the exact, upper-case command.
    EXPECT_EQ(RtfPlainText(RtfReplaceAll(R"({\rtf1 <tab>|<TAB>})", "<TAB>", "\t", false)),
              "<tab>|\t");
    // A command split over runs is still one command.
    EXPECT_EQ(RtfReplaceAll(R"({\rtf1 {\b <TA}B>x})", "<TAB>", "\t", false),
              R"({\rtf1 {\b \tab }x})");
}

// The pieces both RTF readers take from the source: a control word's name,
// parameter and delimiter, cut-off and oversized ones included.
TEST(RtfLexer, ControlWordsWithTheirParameterAndDelimiter) {
    const std::string longName(40, 'x');
    const struct {
        std::string source;
        std::string name;
        bool hasParam;
        std::int64_t param;
        bool spaceAfter;
        std::size_t end;
    } cases[] = {
        {"\\par next", "par", false, 0, true, 5},
        {"\\b0\\i", "b", true, 0, false, 3},
        {"\\li-360 x", "li", true, -360, true, 8},
        {"\\u-3913?", "u", true, -3913, false, 7},
        {"\\fs-x", "fs", false, 0, false, 3},                 // a minus without digits is text
        {"\\f99999999999 ", "f", true, 0x7FFFFFFF, true, 14}, // saturates
        {"\\" + longName + "1", std::string(32, 'x'), true, 1, false, 42},
        {"\\cf", "cf", false, 0, false, 3}, // the source ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const RtfWord word = ReadRtfWord(c.source, 0);
        EXPECT_EQ(word.name, c.name);
        EXPECT_EQ(word.hasParam, c.hasParam);
        EXPECT_EQ(word.param, c.param);
        EXPECT_EQ(word.spaceAfter, c.spaceAfter);
        EXPECT_EQ(word.end, c.end);
    }
    EXPECT_EQ(RtfUnicodeUnit(-3913), 61623);
    EXPECT_EQ(RtfUnicodeUnit(233), 233);

    const std::string bin = "\\bin4 abcdrest";
    EXPECT_EQ(RtfBinaryEnd(bin, ReadRtfWord(bin, 0)), 10u);
    const std::string cut = "\\bin2147483647 ab";
    EXPECT_EQ(RtfBinaryEnd(cut, ReadRtfWord(cut, 0)), cut.size());
    const std::string negative = "\\bin-5 ab";
    EXPECT_EQ(RtfBinaryEnd(negative, ReadRtfWord(negative, 0)), 7u);
}

TEST(RtfLexer, HexEscapesTakeOneOrTwoDigits) {
    const struct {
        std::string digits;
        std::optional<unsigned char> byte;
        std::size_t end;
    } cases[] = {
        {"e9x", 0xE9, 2},        {"E9", 0xE9, 2},       {"7", 0x07, 1},   {"7g", 0x07, 1},
        {"zz", std::nullopt, 0}, {"", std::nullopt, 0}, {"123", 0x12, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        std::size_t pos = 0;
        EXPECT_EQ(ReadRtfHexByte(c.digits, pos), c.byte);
        EXPECT_EQ(pos, c.end);
    }
}

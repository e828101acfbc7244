// Rich text both ways: RTF as tavlet files and word processors hold it into a
// QTextDocument, and a document back into RTF that reads the same.

#include "DocumentToRtf.h"
#include "RtfFormat.h"
#include "RtfToDocument.h"

#include "common/RtfReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tavlets;
using namespace tavlets::ui;

namespace {

// One run of text with its formatting, the font by name.
struct RunDump {
    QString text;
    QString family;
    // Size in half points, the style flags and the colour; Dump sets its font index to zero so
    // runs compare by family name instead.
    RtfCharState ch;
    bool operator==(const RunDump&) const = default;
};

// One paragraph: alignment, left indent and tab stops as RtfParaState, then its runs in order; the
// defaulted == lets whole documents be compared field by field.
struct BlockDump {
    RtfParaState para;
    std::vector<RunDump> runs;
    bool operator==(const BlockDump&) const = default;
};

// Flattens a document into blocks of merged runs, so two documents that render alike compare equal
// even when Qt splits their fragments differently; the default point size goes to FromCharFormat
// as its second argument.
std::vector<BlockDump> Dump(const QTextDocument& doc) {
    std::vector<BlockDump> out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        BlockDump b{FromBlockFormat(block.blockFormat()), {}};
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QString family = FamilyOf(f.charFormat());
            // A fragment with no family shows in the document's default font; naming that font
            // here makes an inherited Arial equal to an explicit one.
            if (family.isEmpty()) {
                family = doc.defaultFont().family();
            }
            RtfCharState ch = FromCharFormat(f.charFormat(), doc.defaultFont().pointSizeF());
            // Font indexes depend on the order of each writer's font table, so they are cleared
            // and only the family string counts.
            ch.font = 0;
            // Neighbouring fragments with equal family and formatting join into one run, e.g. bold
            // Arial "Bold " then bold Arial "x" become one run "Bold x".
            if (!b.runs.empty() && b.runs.back().family == family && b.runs.back().ch == ch) {
                b.runs.back().text += f.text();
            } else {
                b.runs.push_back(RunDump{f.text(), family, ch});
            }
        }
        out.push_back(b);
    }
    return out;
}

// Prints blocks as readable text so a failed comparison shows where the documents differ, e.g.
// <Arial 28 b #ff0000>Title for a bold red run read from \fs28.
std::string Describe(const std::vector<BlockDump>& blocks) {
    std::string s;
    for (const BlockDump& b : blocks) {
        s += "[align " + std::to_string(int(b.para.align)) + " li " +
             std::to_string(b.para.leftIndent) + "]";
        for (const RunDump& r : b.runs) {
            s += " <" + r.family.toStdString() + " " + std::to_string(r.ch.halfPoints) +
                 (r.ch.bold ? " b" : "") + (r.ch.italic ? " i" : "") +
                 (r.ch.underline ? " u" : "") + (r.ch.strike ? " s" : "") + " " +
                 r.ch.color.name().toStdString() + ">" + r.text.toStdString();
        }
        s += "\n";
    }
    return s;
}

// Builds a character format with one family and a point size; the optional callback then adds
// weight, style or colours, and without it only family and size are set.
QTextCharFormat Fmt(const QString& family, double points,
                    std::function<void(QTextCharFormat&)> more = {}) {
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(points);
    if (more) {
        more(f);
    }
    return f;
}

} // namespace

// Input shaped like a word processor's file: font and colour tables, stylesheet, info and
// generator groups, then three paragraphs with alignment, indent, font switches and escapes.
TEST(RtfToDocument, ReadsWhatAWordProcessorWrites) {
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
        "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fprq1\\fcharset0 Courier New;}"
        "{\\f2\\froman{\\*\\panose 02020603050405020304}Times New Roman;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
        "{\\stylesheet{ Normal;}{\\s1 heading 1;}}{\\info{\\title Hidden}{\\author Someone}}"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1\r\n"
        "\\pard\\qc\\cf1\\b\\f0\\fs28 Title\\cf0\\b0\\par\r\n"
        "\\pard\\li720\\f1\\fs20 caf\\'e9\\tab x\\~y\\emdash z \\i italic\\i0  "
        "\\ul under\\ulnone  \\strike gone\\strike0  \\cf2 navy\\cf0\\par\r\n"
        "\\pard\\qr\\f2\\fs24 \\u8364?\\u20013\\'3f \\uc2\\u937 ab done\\line next\\par\r\n"
        "}\r\n";
    QTextDocument doc;
    ASSERT_TRUE(RtfToDocument(rtf, doc));
    // The closing \par ends the last paragraph and adds none.
    ASSERT_EQ(doc.blockCount(), 3);
    const std::vector<BlockDump> d = Dump(doc);

    // Paragraph one: \qc centres it, \cf1 takes the first real colour table entry (red, since the
    // table opens with an empty default slot), and \fs28 arrives as 28 half points.
    EXPECT_EQ(d[0].para.align, RtfAlign::Center);
    ASSERT_EQ(d[0].runs.size(), 1u);
    EXPECT_EQ(d[0].runs[0].text, "Title");
    EXPECT_EQ(d[0].runs[0].family, "Arial");
    EXPECT_EQ(d[0].runs[0].ch.halfPoints, 28);
    EXPECT_TRUE(d[0].runs[0].ch.bold);
    EXPECT_EQ(d[0].runs[0].ch.color, QColor(255, 0, 0));

    // \pard resets the alignment to left, and \li720 reaches the block as a left indent of 720.
    EXPECT_EQ(d[1].para.align, RtfAlign::Left);
    EXPECT_EQ(d[1].para.leftIndent, 720);
    QString second;
    for (const RunDump& r : d[1].runs) {
        second += r.text;
        EXPECT_EQ(r.family, "Courier New");
        EXPECT_EQ(r.ch.halfPoints, 20);
        EXPECT_FALSE(r.ch.bold);
    }
    // \'e9 reads as é in code page 1252, \tab as a tab, \~ as a no-break space and \emdash as an
    // em dash; a space right after a control word is its delimiter, not text.
    EXPECT_EQ(second, QString::fromUtf8("café\tx\u00a0y\u2014z italic under gone navy"));
    // Returns the first run containing the text; on a miss it records a failure and returns an
    // empty run, so the checks after it fail instead of crashing.
    auto runWith = [&](const QString& text) {
        for (const RunDump& r : d[1].runs) {
            if (r.text.contains(text)) {
                return r;
            }
        }
        ADD_FAILURE() << "no run with " << text.toStdString();
        return RunDump{};
    };
    EXPECT_TRUE(runWith("italic").ch.italic);
    EXPECT_FALSE(runWith("under").ch.italic);
    EXPECT_TRUE(runWith("under").ch.underline);
    EXPECT_TRUE(runWith("gone").ch.strike);
    EXPECT_FALSE(runWith("gone").ch.underline);
    EXPECT_EQ(runWith("navy").ch.color, QColor(0, 0, 128));
    // \cf0 returns to the default colour, which shows as an invalid QColor rather than as black.
    EXPECT_FALSE(runWith("café").ch.color.isValid());

    EXPECT_EQ(d[2].para.align, RtfAlign::Right);
    ASSERT_FALSE(d[2].runs.empty());
    EXPECT_EQ(d[2].runs[0].family, "Times New Roman");
    // \u with its fallback skipped (one byte at \uc1, two at \uc2); \line stays
    // inside the paragraph.
    EXPECT_EQ(doc.findBlockByNumber(2).text(), QString::fromUtf8("€中 Ω done\u2028next"));
    // Info and stylesheet groups are destinations, so the title and the style names never reach
    // the body text.
    EXPECT_EQ(doc.toPlainText().count("Hidden"), 0);
    EXPECT_EQ(doc.toPlainText().count("Normal"), 0);
}

// A string that does not open as RTF is refused and the document keeps its old text; damaged RTF
// is still accepted with whatever text could be read.
TEST(RtfToDocument, PlainTextIsRefusedAndDamageIsSurvived) {
    QTextDocument doc;
    doc.setPlainText("kept");
    EXPECT_FALSE(RtfToDocument("plain words", doc));
    EXPECT_EQ(doc.toPlainText(), "kept");

    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1 unclosed {\\b group", "unclosed group"},
        {"{\\rtf1 extra}} after", "extra"},
        {"{\\rtf1 cut \\'4", "cut "},
        {"{\\rtf1 a\\u99999999999999999? b}", "a b"},
        {"{\\rtf1 x\\fs99999999999 y}", "xy"},
        {"{\\rtf1 \\bin5 {{{{ z}", "z"},
        {"{\\rtf1 t\\", "t"},
        {"{\\rtf1 {\\fonttbl{\\f0 Arial", ""},
        {"{\\rtf1 \\u-4064?\\u-4063?\\u-10179?\\u-8704? s}", "\uf020\uf021\U0001f600 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        // The same document serves every case, so each successful read must replace the previous
        // content entirely.
        ASSERT_TRUE(RtfToDocument(c.rtf, doc));
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text));
    }
}

// A two-paragraph document written out, checking the header, the font and colour tables, and how
// body text is escaped.
TEST(DocumentToRtf, WritesARichTextControlHeaderAndParagraphs) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText("Red",
                      Fmt("Arial", 10, [](QTextCharFormat& f) { f.setForeground(Qt::red); }));
    cursor.insertBlock();
    cursor.insertText("{brace} \\ caf\u00e9 \u20ac \u4e2d\tend", Fmt("Arial", 10));
    const std::string rtf = DocumentToRtf(doc);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0")) << rtf;
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 "), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\fcharset0 Arial;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\colortbl ;\\red255\\green0\\blue0;}"), std::string::npos) << rtf;
    // The red run uses \cf1, and the second paragraph starts with \cf0, so the colour is reset
    // after the break.
    EXPECT_NE(rtf.find("Red\\par\r\n\\cf0 "), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\par\r\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\{brace\\} \\\\ caf\\'e9 \\'80 \\u20013?\\tab end}"), std::string::npos)
        << rtf;
    // The reader the playback engine uses sees the same text.
    EXPECT_EQ(RtfPlainText(rtf), "Red\r\n{brace} \\ caf\xe9 \x80 ?\tend");
}

// Each sample is built, saved, reopened and compared by text and runs, then saved again. The
// second save must equal the first byte for byte, so the writer must be deterministic and the
// reader must add no formatting.
TEST(DocumentToRtf, ARichTavletComesBackTheSameAfterOpenAndSave) {
    using Build = std::function<void(QTextCursor&)>;
    const struct {
        const char* name;
        Build build;
    } documents[] = {
        {"empty", [](QTextCursor&) {}},
        {"one plain word", [](QTextCursor& c) { c.insertText("sig", Fmt("Arial", 10)); }},
        {"styles",
         [](QTextCursor& c) {
             c.insertText("Bold ", Fmt("Arial", 10, [](auto& f) { f.setFontWeight(QFont::Bold); }));
             c.insertText("italic ", Fmt("Arial", 10, [](auto& f) { f.setFontItalic(true); }));
             c.insertText("under ", Fmt("Arial", 10, [](auto& f) { f.setFontUnderline(true); }));
             c.insertText("strike", Fmt("Arial", 10, [](auto& f) { f.setFontStrikeOut(true); }));
             c.insertText(" all", Fmt("Arial", 10, [](auto& f) {
                              f.setFontWeight(QFont::Bold);
                              f.setFontItalic(true);
                              f.setFontUnderline(true);
                              f.setFontStrikeOut(true);
                          }));
         }},
        {"fonts, sizes and colours",
         [](QTextCursor& c) {
             c.insertText("Courier 14 ", Fmt("Courier New", 14));
             c.insertText("blue ",
                          Fmt("Arial", 9, [](auto& f) { f.setForeground(QColor(0, 0, 255)); }));
             c.insertText("marked", Fmt("Times New Roman", 72, [](auto& f) {
                              f.setForeground(QColor(128, 0, 0));
                              f.setBackground(QColor(255, 255, 0));
                          }));
             c.insertText(" back", Fmt("Arial", 8));
         }},
        {"alignment and paragraphs",
         [](QTextCursor& c) {
             QTextBlockFormat center;
             center.setAlignment(Qt::AlignHCenter);
             c.setBlockFormat(center);
             c.insertText("Centred", Fmt("Arial", 12));
             QTextBlockFormat right;
             right.setAlignment(Qt::AlignRight);
             c.insertBlock(right);
             c.insertText("Right", Fmt("Arial", 12));
             c.insertBlock(right);
             c.insertText("Right again", Fmt("Arial", 12));
             QTextBlockFormat left;
             left.setAlignment(Qt::AlignLeft);
             // The left margin has to survive the conversion into the RTF indent and back.
             left.setLeftMargin(48);
             c.insertBlock(left);
             c.insertText("Indented\twith tab", Fmt("Arial", 12));
         }},
        {"empty lines inside and at the end",
         [](QTextCursor& c) {
             // Two empty blocks in the middle and an empty last block check that no \par is lost
             // or added.
             c.insertText("top", Fmt("Arial", 10));
             c.insertBlock();
             c.insertBlock();
             c.insertText("after gap", Fmt("Arial", 10));
             c.insertBlock();
         }},
        {"special characters and commands",
         [](QTextCursor& c) {
             // A line separator that must come back as the same character, characters outside code
             // page 1252, an emoji outside the BMP, RTF specials, and angle-bracket tokens that
             // must pass through as plain text.
             c.insertText(QString::fromUtf8("Dear Ms. Müller,\u2028€ 5 — “quoted” {x} \\y "
                                            "中文 😀 <TAB><DATE:dd.MM.yyyy>"),
                          Fmt("Arial", 10));
         }},
    };
    for (const auto& d : documents) {
        SCOPED_TRACE(d.name);
        QTextDocument made;
        // Both documents get the same default font, so runs that name no family dump identically.
        made.setDefaultFont(QFont("Arial", 10));
        QTextCursor cursor(&made);
        d.build(cursor);

        const std::string stored = DocumentToRtf(made);
        QTextDocument opened;
        opened.setDefaultFont(QFont("Arial", 10));
        ASSERT_TRUE(RtfToDocument(stored, opened));
        EXPECT_EQ(opened.toPlainText(), made.toPlainText());
        // Describe is compared first so a mismatch prints readable runs; the == check then also
        // covers fields Describe does not print, such as tab stops.
        EXPECT_EQ(Describe(Dump(opened)), Describe(Dump(made)));
        EXPECT_TRUE(Dump(opened) == Dump(made));
        // Saving again without edits writes the same document.
        EXPECT_EQ(DocumentToRtf(opened), stored);
    }
}

// Memory bounds: groups nested deeper than 1000 are skipped whole, and tab stops past the 32nd are
// dropped.
TEST(RtfToDocument, DeepGroupsAndManyTabStopsKeepMemoryBounded) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += s;
        }
        return out;
    };
    // In the last case, \} and \{ are escaped text, \bin2 takes the two braces after its delimiter
    // as data and \'7d is an escaped character, so none of them changes the depth and the 1001
    // closers still end the skipped group.
    const struct {
        const char* name;
        std::string rtf;
        const char* text;
    } cases[] = {
        // Every group would copy 20,000 tab stops: gigabytes without the limits.
        {"many tab stops in many groups",
         "{\\rtf1 " + repeat("\\tx1", 20000) + "a" + repeat("{", 20000) + "x" + repeat("}", 20000) +
             "b}",
         "ab"},
        {"deepest group read", "{\\rtf1 a" + repeat("{", 1000) + "x" + repeat("}", 1000) + "b}",
         "axb"},
        {"one level deeper is skipped",
         "{\\rtf1 a" + repeat("{", 1001) + "x" + repeat("}", 1001) + "b}", "ab"},
        {"escaped braces and binary data inside a skipped group",
         "{\\rtf1 a" + repeat("{", 1001) + "x\\}\\{{\\bin2 }}y}\\'7d" + repeat("}", 1001) +
             "b\\par c}",
         "ab\nc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        ASSERT_TRUE(RtfToDocument(c.rtf, doc));
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text));
    }

    // The tab stops past the 32nd are dropped; the first 32 stay in order.
    std::string rtf = "{\\rtf1 \\pard";
    for (int i = 1; i <= 40; ++i) {
        rtf += "\\tx" + std::to_string(i * 150);
    }
    // \tqr marks the stop that follows it, the 41st, as right-aligned, but that stop lies past the
    // limit, so every stop kept is left-aligned.
    rtf += "\\tqr\\tx9000 a\\par}";
    QTextDocument doc;
    ASSERT_TRUE(RtfToDocument(rtf, doc));
    const RtfParaState para = FromBlockFormat(doc.begin().blockFormat());
    ASSERT_EQ(para.tabs.size(), 32u);
    for (std::size_t i = 0; i < para.tabs.size(); ++i) {
        // Stop i+1 sits at (i+1) * 150, e.g. the 32nd at 4800.
        EXPECT_EQ(para.tabs[i], (RtfTab{static_cast<int>(i + 1) * 150, RtfTabKind::Left}));
    }
}

// Byte escapes decode in the current font's charset when it names one, else in \ansicpg; font
// names decode the same way. A symbol charset or a multi-byte \ansicpg falls back to the ANSI code
// page.
TEST(RtfToDocument, BytesAreReadInTheCodePageOfTheFontOrTheDocument) {
    const struct {
        const char* name;
        const char* rtf;
        const char* text;
        const char* family; // of the first character; null: not checked
    } cases[] = {
        {"font charset 204 in a 1252 document",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
         "{\\f1\\fswiss\\fcharset204 Arial;}}\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\f0  caf\\'e9}",
         "Привет café", "Arial"},
        {"document code page 1251, font without charset",
         "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"
         "\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
         "Привет", "Arial"},
        {"font charset 0 wins over the document code page",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9}", "café",
         nullptr},
        {"font name in the font's code page",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}}\\f0 x}", "x",
         "Ариал"},
        {"Greek, Central European and Turkish fonts",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 A;}{\\f1\\fcharset238 B;}"
         "{\\f2\\fcharset162 C;}}\\f0\\'e1\\'e2\\'e3\\f1\\'b9\\f2\\'fe}",
         "αβγąş", "A"},
        {"symbol font keeps the ANSI code page",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0\\'e9}", "é", nullptr},
        {"multi-byte document code page keeps the ANSI code page",
         "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 Arial;}}\\f0\\'e9}", "é", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        ASSERT_TRUE(RtfToDocument(c.rtf, doc));
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text));
        // A null family means the case leaves the font unchecked.
        if (c.family != nullptr) {
            QTextCursor cursor(&doc);
            // charFormat reports the character before the cursor, so the cursor first moves past
            // the first character.
            cursor.movePosition(QTextCursor::NextCharacter);
            EXPECT_EQ(FamilyOf(cursor.charFormat()), QString::fromUtf8(c.family));
        }
    }
}

TEST(DocumentToRtf, AFontNameOutsideTheCodePageComesBack) {
    QTextDocument made;
    made.setDefaultFont(QFont("Arial", 10));
    QTextCursor cursor(&made);
    const QStringList families = {QString::fromUtf8("微软雅黑"), QString::fromUtf8("Ελληνικά 😀"),
                                  QString::fromUtf8("Café Sans")};
    for (const QString& family : families) {
        cursor.insertText(family + " ", Fmt(family, 10));
    }
    const std::string stored = DocumentToRtf(made);
    EXPECT_NE(stored.find("\\u24494?"), std::string::npos) << stored;
    QTextDocument opened;
    opened.setDefaultFont(QFont("Arial", 10));
    ASSERT_TRUE(RtfToDocument(stored, opened));
    EXPECT_TRUE(Dump(opened) == Dump(made)) << Describe(Dump(opened));
    EXPECT_EQ(DocumentToRtf(opened), stored);

    // Other writers' fallbacks: \uc counts bytes after \u, also in the font table.
    const struct {
        const char* fonttbl;
        const char* family;
    } cases[] = {
        {"{\\f0\\fnil \\uc2\\u24494\\'a1\\'a2 X;}", "微 X"},
        {"{\\f0\\fnil\\uc0\\u24494 Y;}", "微Y"},
        {"{\\f0\\fnil \\u-28817?\\u-28817\\'3f;}", "软软"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fonttbl);
        QTextDocument doc;
        ASSERT_TRUE(
            RtfToDocument(std::string("{\\rtf1\\ansi{\\fonttbl") + c.fonttbl + "}\\f0 t}", doc));
        QTextCursor at(&doc);
        at.movePosition(QTextCursor::NextCharacter);
        EXPECT_EQ(FamilyOf(at.charFormat()), QString::fromUtf8(c.family));
    }
}

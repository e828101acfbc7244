#include "RtfToDocument.h"

#include "RtfFormat.h"

#include "common/RtfLexer.h"
#include "common/RtfReader.h"
#include "common/TCodePage.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tavlets::ui {

namespace {

struct SymbolWord {
    std::string_view name;
    char32_t code;
};
// Control words that stand for one character; TextWord looks a word up here only after no
// formatting word matched. \cell and \nestcell become tabs so table cells stay apart, and \line
// becomes U+2028, the character QTextDocument breaks a line on inside a paragraph.
constexpr std::array kSymbolWords = {
    SymbolWord{"bullet", 0x2022},    SymbolWord{"emdash", 0x2014},  SymbolWord{"endash", 0x2013},
    SymbolWord{"emspace", 0x2003},   SymbolWord{"enspace", 0x2002}, SymbolWord{"qmspace", 0x2005},
    SymbolWord{"lquote", 0x2018},    SymbolWord{"rquote", 0x2019},  SymbolWord{"ldblquote", 0x201C},
    SymbolWord{"rdblquote", 0x201D}, SymbolWord{"tab", '\t'},       SymbolWord{"cell", '\t'},
    SymbolWord{"nestcell", '\t'},    SymbolWord{"line", 0x2028},
};

// A rich-text control keeps no more tab stops per paragraph than this.
constexpr std::size_t kMaxTabStops = 32;
// Groups nested deeper than this are skipped whole, so that a run of "{"
// cannot make the reader copy its state without bound.
constexpr std::size_t kMaxGroupDepth = 1000;

// The single-byte Windows code page of an RTF character set, 0 when the
// bytes of that set are read with the program's ANSI code page (symbol fonts,
// multi-byte and unknown sets).
int CodePageOfCharset(std::int64_t charset) {
    // Example: \fcharset204 gives 1251, and \fcharset2, not listed here, gives 0, so bytes in that
    // font are read with the ANSI code page.
    switch (charset) {
    case 0:
        return 1252;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

// Only these code pages get a byte table of their own; any other \ansicpg value is stored as 0 and
// read as ANSI.
bool IsSingleByteCodePage(std::int64_t codePage) {
    return codePage == 874 || (codePage >= 1250 && codePage <= 1258);
}

// Each byte of one single-byte code page as a character; empty when the
// code page is not available here.
std::vector<char32_t> ByteTable(int codePage) {
    const QByteArray name = "windows-" + QByteArray::number(codePage);
    std::vector<char32_t> table;
    if (!QStringDecoder(name.constData()).isValid()) {
        return table;
    }
    table.resize(256);
    for (int b = 0; b < 256; ++b) {
        // A fresh decoder for each byte keeps one byte's leftover state from affecting the next.
        QStringDecoder decoder(name.constData());
        const char byte = static_cast<char>(b);
        const QString text = decoder.decode(QByteArrayView(&byte, 1));
        // A byte that does not decode to exactly one UTF-16 unit becomes U+FFFD.
        table[static_cast<std::size_t>(b)] = text.size() == 1 ? text.front().unicode() : 0xFFFD;
    }
    return table;
}

// Where the characters of the current group go: into paragraphs, nowhere, into the font table or
// into the colour table.
enum class Destination { Text, Skip, FontTable, ColorTable };

// Saved on '{' and restored on '}', so formatting and destination changes end with their group.
struct GroupState {
    RtfCharState ch;
    RtfParaState para;
    Destination dest = Destination::Text;
    std::int64_t uc = 1;
    // True until the group's first control word; only that word may choose a destination.
    bool atStart = true;
    // Set by \* before that first word; the destination the word begins is then skipped.
    bool star = false;
};

struct Run {
    QString text;
    RtfCharState ch;
};

struct Paragraph {
    RtfParaState para;
    RtfCharState mark; // the character format at the paragraph's end
    std::vector<Run> runs;
};

class RtfDocumentReader {
public:
    // The reader keeps only a view, so the text must outlive it.
    explicit RtfDocumentReader(std::string_view s) : s_(s) {}

    // Build reads only what Parse has collected, so the order of the two calls matters.
    void Read(QTextDocument& doc) {
        Parse();
        Build(doc);
    }

private:
    void Parse() {
        pos_ = 0;
        // The document's own '{' pushes nothing, so its matching '}' finds the stack empty and
        // ends the parse.
        bool opened = false;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (skipDepth_ > 0) {
                SkipOverflow(c);
            } else if (c == '{') {
                ++pos_;
                EndFallback();
                // Past kMaxGroupDepth saved states, the new group and everything inside it go to
                // SkipOverflow until its braces balance.
                if (opened && stack_.size() >= kMaxGroupDepth) {
                    skipDepth_ = 1;
                } else if (opened) {
                    stack_.push_back(cur_);
                    // A nested group inherits formatting and destination but must find its own
                    // first control word.
                    cur_.atStart = true;
                    cur_.star = false;
                }
                opened = true;
            } else if (c == '}') {
                ++pos_;
                EndFallback();
                if (stack_.empty()) {
                    break; // the document's own group is closed
                }
                cur_ = stack_.back();
                stack_.pop_back();
            } else if (c == '\\') {
                Control();
            } else if (c == '\r' || c == '\n' || c == '\0') {
                ++pos_;
            } else {
                ++pos_;
                Byte(static_cast<unsigned char>(c));
            }
        }
        // Text after the last paragraph mark forms the final paragraph; when a mark ends the text
        // nothing is added, except that a document without any paragraph still gets one empty one.
        // Example: {\rtf1 a\par b} gives two paragraphs and {\rtf1 a\par} gives one.
        if (!current_.runs.empty() || paragraphs_.empty()) {
            current_.para = cur_.para;
            current_.mark = cur_.ch;
            paragraphs_.push_back(std::move(current_));
        }
    }

    // Steps over one token inside a group nested too deep to read.
    void SkipOverflow(char c) {
        if (c == '{') {
            ++pos_;
            ++skipDepth_;
        } else if (c == '}') {
            ++pos_;
            --skipDepth_;
        } else if (c == '\\' && pos_ + 1 < s_.size() && IsRtfLetter(s_[pos_ + 1])) {
            const RtfWord word = ReadWord();
            if (word.name == "bin") {
                SkipBinary(word);
            }
        } else {
            // A control symbol such as \{ takes two bytes, so its brace is not counted.
            pos_ += c == '\\' ? 2 : 1;
        }
        pos_ = std::min(pos_, s_.size());
    }

    void SkipBinary(const RtfWord& word) { pos_ = RtfBinaryEnd(s_, word); }

    void Control() {
        // A backslash as the last byte ends the parse.
        if (pos_ + 1 >= s_.size()) {
            pos_ = s_.size();
            return;
        }
        const char d = s_[pos_ + 1];
        if (IsRtfLetter(d)) {
            Word();
            return;
        }
        pos_ += 2;
        switch (d) {
        case '\'':
            // A \'xx byte goes through Byte like a raw byte, so it is decoded by the current code
            // page and counts as a fallback character.
            if (const std::optional<unsigned char> byte = ReadRtfHexByte(s_, pos_)) {
                Byte(*byte);
            }
            break;
        case '*':
            // \* counts only before the group's first control word.
            if (cur_.atStart) {
                cur_.star = true;
            }
            break;
        case '\\':
        case '{':
        case '}':
            // Escaped braces and backslashes are text bytes, so they too count as fallback and can
            // appear in font names.
            Byte(static_cast<unsigned char>(d));
            break;
        case '~':
            Char(0xA0);
            break;
        case '_':
            Char(0x2011);
            break;
        case '-':
            Char(0xAD);
            break;
        // A backslash followed by a line end is the same as \par.
        case '\r':
        case '\n':
            EndParagraph();
            break;
        default:
            break;
        }
    }

    // Reads the control word at pos_ with its parameter and delimiter.
    RtfWord ReadWord() {
        RtfWord word = ReadRtfWord(s_, pos_);
        pos_ = word.end;
        return word;
    }

    void Word() {
        const RtfWord word = ReadWord();
        const std::string& name = word.name;
        const bool hasParam = word.hasParam;
        const std::int64_t param = word.param;
        // \bin is handled before the fallback count, so its data is never read as text and never
        // uses up a fallback.
        if (name == "bin") {
            SkipBinary(word);
            return;
        }
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        if (cur_.atStart) {
            cur_.atStart = false;
            // A group inside a skipped one inherited Skip and stays skipped.
            if (cur_.dest == Destination::Skip) {
                return;
            }
            if (name == "fonttbl") {
                cur_.dest = Destination::FontTable;
                return;
            }
            if (name == "colortbl") {
                cur_.dest = Destination::ColorTable;
                return;
            }
            // After \*, or on a word IsHiddenDestination names, the group's content is dropped.
            if (cur_.star || IsHiddenDestination(name)) {
                cur_.dest = Destination::Skip;
                return;
            }
        }
        switch (cur_.dest) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            // \f starts a new font entry; its name collects from the bytes that follow until ';'.
            if (name == "f" && hasParam) {
                fontNumber_ = static_cast<int>(param);
                fontName_.clear();
                fontCodePage_ = -1;
            } else if (name == "fcharset" && hasParam) {
                fontCodePage_ = CodePageOfCharset(param);
                fontCodePages_[fontNumber_] = fontCodePage_;
            } else if (name == "u" && hasParam) {
                // A name outside the code page: UTF-16 units with a fallback.
                const std::int64_t unit = RtfUnicodeUnit(param);
                if (unit > 0 && unit <= 0xFFFF) {
                    fontName_ += QChar(static_cast<char16_t>(unit));
                }
                fallbackLeft_ = cur_.uc;
            } else if (name == "uc") {
                cur_.uc = std::clamp<std::int64_t>(param, 0, kRtfMaxFallback);
            }
            return;
        case Destination::ColorTable:
            if (name == "red" || name == "green" || name == "blue") {
                // Components are clamped to 0..255 and collect until the ';' that ends the entry.
                const int v = static_cast<int>(std::clamp<std::int64_t>(param, 0, 255));
                (name == "red" ? red_ : name == "green" ? green_ : blue_) = v;
                colorSet_ = true;
            }
            return;
        case Destination::Text:
            break;
        }
        TextWord(name, hasParam, param);
    }

    void TextWord(const std::string& name, bool hasParam, std::int64_t param) {
        // Parameters are clamped before narrowing to int, so large values cannot overflow.
        const int n =
            static_cast<int>(std::clamp<std::int64_t>(param, -kRtfMaxParameter, kRtfMaxParameter));
        // A toggle without a parameter, or with a non-zero one, turns on: \b sets bold and \b0
        // clears it.
        const bool on = !hasParam || param != 0;
        RtfCharState& ch = cur_.ch;
        RtfParaState& pa = cur_.para;
        if (name == "par" || name == "sect" || name == "page" || name == "row" ||
            name == "nestrow") {
            EndParagraph();
        } else if (name == "u" && hasParam) {
            Unicode(RtfUnicodeUnit(param));
        } else if (name == "uc") {
            cur_.uc = std::clamp<std::int64_t>(param, 0, kRtfMaxFallback);
        } else if (name == "ansicpg" && hasParam) {
            documentCodePage_ = IsSingleByteCodePage(param) ? static_cast<int>(param) : 0;
        } else if (name == "deff" && hasParam) {
            // \deff also sets the current font, and \plain returns to it.
            defaultFont_ = n;
            ch.font = n;
        } else if (name == "plain") {
            ch = RtfCharState();
            ch.font = defaultFont_;
        } else if (name == "pard") {
            // \pard also drops every tab stop.
            pa = RtfParaState();
        } else if (name == "f" && hasParam) {
            ch.font = n;
        } else if (name == "fs" && hasParam && param > 0) {
            ch.halfPoints = std::clamp(n, 2, 3276);
        } else if (name == "b") {
            ch.bold = on;
        } else if (name == "i") {
            ch.italic = on;
        } else if (name == "ul" || name == "uld" || name == "uldash" || name == "uldashd" ||
                   name == "uldashdd" || name == "uldb" || name == "ulth" || name == "ulw" ||
                   name == "ulwave" || name == "ulhwave" || name == "ululdbwave") {
            ch.underline = on;
        } else if (name == "ulnone") {
            ch.underline = false;
        } else if (name == "strike" || name == "striked") {
            ch.strike = on;
        } else if (name == "super") {
            ch.vertical = 1;
        } else if (name == "sub") {
            ch.vertical = -1;
        } else if (name == "nosupersub") {
            ch.vertical = 0;
        } else if (name == "up") {
            ch.vertical = n > 0 ? 1 : 0;
        } else if (name == "dn") {
            ch.vertical = n > 0 ? -1 : 0;
        } else if (name == "cf" && hasParam) {
            ch.color = Color(n);
        } else if ((name == "highlight" || name == "cb") && hasParam) {
            ch.highlight = Color(n);
        } else if (name == "ql") {
            pa.align = RtfAlign::Left;
        } else if (name == "qc") {
            pa.align = RtfAlign::Center;
        } else if (name == "qr") {
            pa.align = RtfAlign::Right;
        } else if (name == "qj") {
            pa.align = RtfAlign::Justify;
        } else if (name == "li") {
            pa.leftIndent = n;
        } else if (name == "ri") {
            pa.rightIndent = n;
        } else if (name == "fi") {
            pa.firstIndent = n;
        } else if (name == "sb") {
            pa.spaceBefore = n;
        } else if (name == "sa") {
            pa.spaceAfter = n;
        } else if (name == "tqr") {
            tabKind_ = RtfTabKind::Right;
        } else if (name == "tqc") {
            tabKind_ = RtfTabKind::Center;
        } else if (name == "tqdec") {
            tabKind_ = RtfTabKind::Decimal;
        } else if (name == "tx" && hasParam) {
            // Stops beyond kMaxTabStops are dropped, but the kind is still reset.
            if (pa.tabs.size() < kMaxTabStops) {
                pa.tabs.push_back(RtfTab{n, tabKind_});
            }
            tabKind_ = RtfTabKind::Left;
        } else {
            // Any other word is looked up as a symbol and is otherwise ignored.
            for (const SymbolWord& word : kSymbolWords) {
                if (word.name == name) {
                    Char(word.code);
                    break;
                }
            }
        }
    }

    // The colour of a colour-table index; invalid (automatic) when out of range.
    QColor Color(int index) const {
        // Example: after {\colortbl;\red255\green0\blue0;}, \cf1 gives red, while \cf0 or \cf2
        // gives automatic.
        if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) {
            return QColor();
        }
        return colors_[static_cast<std::size_t>(index)];
    }

    void Byte(unsigned char b) {
        // A raw or \'xx byte uses up a pending fallback before anything else.
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        switch (cur_.dest) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (b == ';') {
                // ';' ends a font name; the trimmed name replaces any earlier entry with the same
                // number.
                fonts_[fontNumber_] = fontName_.trimmed();
                fontName_.clear();
            } else {
                const char32_t c =
                    Decode(b, fontCodePage_ >= 0 ? fontCodePage_ : documentCodePage_);
                fontName_ += QString::fromUcs4(&c, 1);
            }
            return;
        case Destination::ColorTable:
            if (b == ';') {
                // An entry without components, such as the leading ';', is invalid and means
                // automatic colour.
                colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                red_ = green_ = blue_ = 0;
                colorSet_ = false;
            }
            return;
        case Destination::Text:
            break;
        }
        // Text bytes use the code page of the current font's charset when the font table gave one;
        // a charset that maps to 0 overrides \ansicpg with ANSI.
        const auto font = fontCodePages_.find(cur_.ch.font);
        Char(Decode(b, font != fontCodePages_.end() ? font->second : documentCodePage_));
    }

    // A byte in the given code page; 0 or one not available here is the
    // program's ANSI code page.
    char32_t Decode(unsigned char b, int codePage) {
        // Code page 0 and the ANSI one bypass the table cache.
        if (codePage == 0 || codePage == AnsiCodePage().Number()) {
            return AnsiCodePage().ToUnicode(b);
        }
        auto it = byteTables_.find(codePage);
        if (it == byteTables_.end()) {
            // Each table is built once and kept, an empty one included, so an unavailable code
            // page is not tried again.
            it = byteTables_.emplace(codePage, ByteTable(codePage)).first;
        }
        return it->second.empty() ? AnsiCodePage().ToUnicode(b) : it->second[b];
    }

    void Unicode(std::int64_t code) {
        if (cur_.dest == Destination::Text) {
            if (code >= 0xD800 && code <= 0xDBFF) {
                highSurrogate_ = static_cast<char32_t>(code);
            } else if (code >= 0xDC00 && code <= 0xDFFF && highSurrogate_ != 0) {
                Char(0x10000 + ((highSurrogate_ - 0xD800) << 10) +
                     (static_cast<char32_t>(code) - 0xDC00));
                highSurrogate_ = 0;
            } else if (code > 0 && code <= 0xFFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                Char(static_cast<char32_t>(code));
            }
        }
        fallbackLeft_ = cur_.uc;
    }

    void EndFallback() { fallbackLeft_ = 0; }

    void Char(char32_t c) {
        if (cur_.dest != Destination::Text) {
            return;
        }
        // Control characters from 1 to 0x1F other than tab are dropped.
        if (c != 0 && c < 0x20 && c != '\t') {
            return;
        }
        const QString text = QString::fromUcs4(&c, 1);
        std::vector<Run>& runs = current_.runs;
        // A character joins the last run while the format is equal, so each run is one span of one
        // format.
        if (!runs.empty() && runs.back().ch == cur_.ch) {
            runs.back().text += text;
        } else {
            runs.push_back(Run{text, cur_.ch});
        }
    }

    void EndParagraph() {
        // Paragraph marks inside skipped or table groups do nothing.
        if (cur_.dest != Destination::Text) {
            return;
        }
        // The paragraph takes the formatting in force at its mark, not at its start.
        current_.para = cur_.para;
        current_.mark = cur_.ch;
        paragraphs_.push_back(std::move(current_));
        current_ = Paragraph();
    }

    void Build(QTextDocument& doc) const {
        // clear leaves one empty block, which the first paragraph takes over instead of inserting
        // a new one.
        doc.clear();
        QTextCursor cursor(&doc);
        // One edit block makes the whole load a single undo step.
        cursor.beginEditBlock();
        bool first = true;
        for (const Paragraph& para : paragraphs_) {
            const QTextBlockFormat block = ToBlockFormat(para.para);
            const QTextCharFormat mark = ToCharFormat(para.mark, fonts_);
            if (first) {
                cursor.setBlockFormat(block);
                // The mark format goes on the block and on the cursor, so an empty paragraph keeps
                // its font and size.
                cursor.setBlockCharFormat(mark);
                cursor.setCharFormat(mark);
                first = false;
            } else {
                cursor.insertBlock(block, mark);
            }
            for (const Run& run : para.runs) {
                cursor.insertText(run.text, ToCharFormat(run.ch, fonts_));
            }
        }
        cursor.endEditBlock();
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    GroupState cur_;
    std::vector<GroupState> stack_;
    std::size_t skipDepth_ = 0; // groups open beyond kMaxGroupDepth
    std::int64_t fallbackLeft_ = 0;
    char32_t highSurrogate_ = 0;
    int defaultFont_ = 0;
    // Kind for the next \tx.
    RtfTabKind tabKind_ = RtfTabKind::Left;

    // Font number to trimmed name, as ToCharFormat expects.
    std::map<int, QString> fonts_;
    int fontNumber_ = 0;
    int fontCodePage_ = -1; // of the font being read; -1: none given
    QString fontName_;
    std::map<int, int> fontCodePages_; // font number -> code page (0: ANSI)
    int documentCodePage_ = 0;         // \ansicpg; 0: ANSI
    std::map<int, std::vector<char32_t>> byteTables_;
    // Indexed as \cf and \highlight count, entry 0 first.
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;

    std::vector<Paragraph> paragraphs_;
    Paragraph current_;
};

} // namespace

bool IsRtfText(std::string_view text) {
    // Only the exact prefix counts; leading spaces or another letter case are not taken as RTF.
    return text.starts_with("{\\rtf");
}

bool RtfToDocument(std::string_view rtf, QTextDocument& doc) {
    // Text that is not RTF leaves the document unchanged.
    if (!IsRtfText(rtf)) {
        return false;
    }
    RtfDocumentReader(rtf).Read(doc);
    return true;
}

} // namespace tavlets::ui

#include "DocumentToRtf.h"

#include "RtfFormat.h"

#include "common/TCodePage.h"

#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>
#include <string>
#include <vector>

namespace tavlets::ui {

namespace {

class RtfDocumentWriter {
public:
    explicit RtfDocumentWriter(const QTextDocument& doc) : doc_(doc) {
        const QFont font = doc.defaultFont();
        defaultFamily_ = font.family();
        defaultPoints_ = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
        fonts_.push_back(defaultFamily_);
    }

    std::string Write() {
        std::string body;
        const int count = doc_.blockCount();
        int index = 0;
        bool firstPara = true;
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next(), ++index) {
            const RtfParaState para = FromBlockFormat(block.blockFormat());
            if (firstPara || !(para == para_)) {
                WriteParagraphFormat(body, para);
                firstPara = false;
            }
            bool empty = true;
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid() || fragment.length() == 0) {
                    continue;
                }
                empty = false;
                WriteCharFormat(body, State(fragment.charFormat()));
                WriteText(body, fragment.text());
            }
            if (empty) {
                WriteCharFormat(body, State(block.charFormat()));
            }
            const bool last = index == count - 1;
            if (!last || (empty && count > 1)) {
                body += "\\par\r\n";
                needSpace_ = false;
            }
        }

        std::string out = "{\\rtf1\\ansi\\ansicpg" + std::to_string(AnsiCodePage().Number()) +
                          "\\deff0\\deflang1033{\\fonttbl";
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
            AppendEscaped(out, fonts_[i]);
            out += ";}";
        }
        out += "}\r\n";
        if (colors_.size() > 1) {
            out += "{\\colortbl ;";
            for (std::size_t i = 1; i < colors_.size(); ++i) {
                const QColor& c = colors_[i];
                out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) +
                       "\\blue" + std::to_string(c.blue()) + ";";
            }
            out += "}\r\n";
        }
        out += "\\viewkind4\\uc1";
        out += body;
        out += "}\r\n";
        return out;
    }

private:
    RtfCharState State(const QTextCharFormat& fmt) {
        RtfCharState ch = FromCharFormat(fmt, defaultPoints_);
        QString family = FamilyOf(fmt);
        if (family.isEmpty()) {
            family = defaultFamily_;
        }
        ch.font = FontIndex(family);
        return ch;
    }

    int FontIndex(const QString& family) {
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            if (fonts_[i] == family) {
                return static_cast<int>(i);
            }
        }
        fonts_.push_back(family);
        return static_cast<int>(fonts_.size() - 1);
    }

    int ColorIndex(const QColor& color) {
        if (!color.isValid()) {
            return 0;
        }
        const QRgb rgb = color.rgb();
        for (std::size_t i = 1; i < colors_.size(); ++i) {
            if (colors_[i].rgb() == rgb) {
                return static_cast<int>(i);
            }
        }
        colors_.push_back(QColor(rgb));
        return static_cast<int>(colors_.size() - 1);
    }

    void Word(std::string& out, const std::string& word) {
        out += '\\';
        out += word;
        needSpace_ = true;
    }

    void WriteParagraphFormat(std::string& out, const RtfParaState& para) {
        Word(out, "pard");
        for (const RtfTab& tab : para.tabs) {
            if (tab.kind == RtfTabKind::Center) {
                Word(out, "tqc");
            } else if (tab.kind == RtfTabKind::Right) {
                Word(out, "tqr");
            } else if (tab.kind == RtfTabKind::Decimal) {
                Word(out, "tqdec");
            }
            Word(out, "tx" + std::to_string(tab.position));
        }
        if (para.firstIndent != 0) {
            Word(out, "fi" + std::to_string(para.firstIndent));
        }
        if (para.leftIndent != 0) {
            Word(out, "li" + std::to_string(para.leftIndent));
        }
        if (para.rightIndent != 0) {
            Word(out, "ri" + std::to_string(para.rightIndent));
        }
        if (para.spaceBefore != 0) {
            Word(out, "sb" + std::to_string(para.spaceBefore));
        }
        if (para.spaceAfter != 0) {
            Word(out, "sa" + std::to_string(para.spaceAfter));
        }
        switch (para.align) {
        case RtfAlign::Center:
            Word(out, "qc");
            break;
        case RtfAlign::Right:
            Word(out, "qr");
            break;
        case RtfAlign::Justify:
            Word(out, "qj");
            break;
        case RtfAlign::Left:
            break;
        }
        para_ = para;
    }

    void WriteCharFormat(std::string& out, const RtfCharState& ch) {
        const bool first = !started_;
        started_ = true;
        const int color = ColorIndex(ch.color);
        const int highlight = ColorIndex(ch.highlight);
        if (first || color != colorIndex_) {
            if (!first || color != 0) {
                Word(out, "cf" + std::to_string(color));
            }
            colorIndex_ = color;
        }
        if (first ? highlight != 0 : highlight != highlightIndex_) {
            Word(out, "highlight" + std::to_string(highlight));
        }
        highlightIndex_ = highlight;
        if (first ? ch.bold : ch.bold != ch_.bold) {
            Word(out, ch.bold ? "b" : "b0");
        }
        if (first ? ch.italic : ch.italic != ch_.italic) {
            Word(out, ch.italic ? "i" : "i0");
        }
        if (first ? ch.underline : ch.underline != ch_.underline) {
            Word(out, ch.underline ? "ul" : "ulnone");
        }
        if (first ? ch.strike : ch.strike != ch_.strike) {
            Word(out, ch.strike ? "strike" : "strike0");
        }
        if (first ? ch.vertical != 0 : ch.vertical != ch_.vertical) {
            Word(out, ch.vertical > 0 ? "super" : ch.vertical < 0 ? "sub" : "nosupersub");
        }
        if (first || ch.font != ch_.font) {
            Word(out, "f" + std::to_string(ch.font));
        }
        if (first || ch.halfPoints != ch_.halfPoints) {
            Word(out, "fs" + std::to_string(ch.halfPoints));
        }
        ch_ = ch;
    }

    void WriteText(std::string& out, const QString& text) {
        for (const char32_t c : text.toStdU32String()) {
            AppendChar(out, c);
        }
    }

    void AppendChar(std::string& out, char32_t c) {
        switch (c) {
        case '\t':
            Word(out, "tab");
            return;
        case 0x2028:
            Word(out, "line");
            return;
        case 0x2029:
            Word(out, "par");
            return;
        case 0xFFFC: // an embedded object; not kept
            return;
        default:
            break;
        }
        if (c < 0x20) {
            return;
        }
        if (needSpace_) {
            out += ' ';
            needSpace_ = false;
        }
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const auto byte = AnsiCodePage().FromUnicode(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned>(*byte));
            out += hex;
        } else if (c > 0xFFFF) {
            const char32_t v = c - 0x10000;
            AppendUnicode(out, 0xD800 + (v >> 10));
            AppendUnicode(out, 0xDC00 + (v & 0x3FF));
        } else {
            AppendUnicode(out, c);
        }
    }

    static void AppendUnicode(std::string& out, char32_t unit) {
        const int value = unit > 0x7FFF ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
        out += "\\u" + std::to_string(value) + "?";
    }

    void AppendEscaped(std::string& out, const QString& text) {
        needSpace_ = false;
        for (const char32_t c : text.toStdU32String()) {
            if (c != ';') {
                AppendChar(out, c);
            }
        }
    }

    const QTextDocument& doc_;
    QString defaultFamily_;
    double defaultPoints_ = 12.0;
    std::vector<QString> fonts_;
    std::vector<QColor> colors_{QColor()};
    RtfParaState para_;
    RtfCharState ch_;
    int colorIndex_ = 0;
    int highlightIndex_ = 0;
    bool started_ = false;
    bool needSpace_ = false;
};

} // namespace

std::string DocumentToRtf(const QTextDocument& doc) {
    return RtfDocumentWriter(doc).Write();
}

} // namespace tavlets::ui

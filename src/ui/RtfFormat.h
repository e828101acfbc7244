#pragma once
// The character and paragraph formatting that rich-text documents carry
// between RTF and QTextDocument, in RTF's own units (half-points, twips,
// font-table numbers), and its conversion to Qt formats.

#include <QColor>
#include <QString>
#include <QTextFormat>

#include <map>
#include <vector>

namespace tavlets::ui {

enum class RtfAlign { Left, Center, Right, Justify };
enum class RtfTabKind { Left, Center, Right, Decimal };

struct RtfTab {
    int position = 0; // twips
    RtfTabKind kind = RtfTabKind::Left;
    friend bool operator==(const RtfTab&, const RtfTab&) = default;
};

struct RtfCharState {
    int font = 0;        // number in the font table
    int halfPoints = 24; // \fs
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0; // 1 superscript, -1 subscript
    QColor color;     // invalid: automatic
    QColor highlight; // invalid: none
    friend bool operator==(const RtfCharState&, const RtfCharState&) = default;
};

struct RtfParaState {
    RtfAlign align = RtfAlign::Left;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<RtfTab> tabs;
    friend bool operator==(const RtfParaState&, const RtfParaState&) = default;
};

// Document lengths are pixels at 96 per inch: 15 twips each.
constexpr double kTwipsPerPixel = 15.0;

QTextCharFormat ToCharFormat(const RtfCharState& ch, const std::map<int, QString>& fonts);
QTextBlockFormat ToBlockFormat(const RtfParaState& para);

// The RTF state of Qt formats; the font number is left to the caller.
RtfCharState FromCharFormat(const QTextCharFormat& fmt, double defaultPointSize);
RtfParaState FromBlockFormat(const QTextBlockFormat& fmt);
// The first font family a format names, or empty.
QString FamilyOf(const QTextCharFormat& fmt);

} // namespace tavlets::ui

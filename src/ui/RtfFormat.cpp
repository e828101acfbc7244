/*
 * Converts between the RTF-side states RtfCharState and RtfParaState and Qt's QTextCharFormat and
 * QTextBlockFormat. Lengths go from twips to pixels by dividing by kTwipsPerPixel, and back by
 * multiplying and rounding, so a value written and read again can shift by rounding. Fonts appear
 * in the RTF state only as numbers: ToCharFormat looks the name up in a table the caller gives,
 * and FromCharFormat leaves the number at its default of 0 for the caller to fill in. Tab kinds
 * map one to one in both directions.
 */
#include "RtfFormat.h"

#include <QBrush>
#include <QFont>

#include <cmath>

namespace tavlets::ui {

namespace {

int ToTwips(double pixels) {
    // Rounds to the nearest twip: 10 pixels give 150 twips, and 1.4 pixels give 21.
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

QTextOption::TabType ToTabType(RtfTabKind kind) {
    switch (kind) {
    case RtfTabKind::Center:
        return QTextOption::CenterTab;
    case RtfTabKind::Right:
        return QTextOption::RightTab;
    case RtfTabKind::Decimal:
        // A decimal tab becomes Qt's DelimiterTab with no delimiter character set.
        return QTextOption::DelimiterTab;
    case RtfTabKind::Left:
        break;
    }
    // Left, and any value the switch does not name, give a left tab.
    return QTextOption::LeftTab;
}

RtfTabKind FromTabType(QTextOption::TabType type) {
    switch (type) {
    case QTextOption::CenterTab:
        return RtfTabKind::Center;
    case QTextOption::RightTab:
        return RtfTabKind::Right;
    case QTextOption::DelimiterTab:
        return RtfTabKind::Decimal;
    case QTextOption::LeftTab:
        break;
    }
    return RtfTabKind::Left;
}

} // namespace

QTextCharFormat ToCharFormat(const RtfCharState& ch, const std::map<int, QString>& fonts) {
    QTextCharFormat fmt;
    // A font number missing from the table, or one with an empty name, sets no family, so the
    // document's default font shows.
    if (const auto it = fonts.find(ch.font); it != fonts.end() && !it->second.isEmpty()) {
        fmt.setFontFamilies(QStringList{it->second});
    }
    // Half-points to points: \fs24 gives 12 point.
    fmt.setFontPointSize(ch.halfPoints / 2.0);
    fmt.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(ch.italic);
    fmt.setFontUnderline(ch.underline);
    fmt.setFontStrikeOut(ch.strike);
    if (ch.vertical != 0) {
        fmt.setVerticalAlignment(ch.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                 : QTextCharFormat::AlignSubScript);
    }
    // Invalid colours, meaning automatic or none, set no brush, so the document's defaults apply.
    if (ch.color.isValid()) {
        fmt.setForeground(ch.color);
    }
    if (ch.highlight.isValid()) {
        fmt.setBackground(ch.highlight);
    }
    return fmt;
}

QTextBlockFormat ToBlockFormat(const RtfParaState& para) {
    QTextBlockFormat fmt;
    switch (para.align) {
    case RtfAlign::Left:
        fmt.setAlignment(Qt::AlignLeft);
        break;
    case RtfAlign::Center:
        fmt.setAlignment(Qt::AlignHCenter);
        break;
    case RtfAlign::Right:
        fmt.setAlignment(Qt::AlignRight);
        break;
    case RtfAlign::Justify:
        fmt.setAlignment(Qt::AlignJustify);
        break;
    }
    // Twips to pixels: a \li720 indent gives 48 pixels.
    fmt.setLeftMargin(para.leftIndent / kTwipsPerPixel);
    fmt.setRightMargin(para.rightIndent / kTwipsPerPixel);
    fmt.setTextIndent(para.firstIndent / kTwipsPerPixel);
    fmt.setTopMargin(para.spaceBefore / kTwipsPerPixel);
    fmt.setBottomMargin(para.spaceAfter / kTwipsPerPixel);
    // Tab positions are set only when there are stops, so a paragraph without stops carries no tab
    // property at all.
    if (!para.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        for (const RtfTab& tab : para.tabs) {
            tabs.append(QTextOption::Tab(tab.position / kTwipsPerPixel, ToTabType(tab.kind)));
        }
        fmt.setTabPositions(tabs);
    }
    return fmt;
}

QString FamilyOf(const QTextCharFormat& fmt) {
    // The list property is preferred; the single FontFamily property is read when the list is
    // missing or empty.
    const QVariant families = fmt.property(QTextFormat::FontFamilies);
    if (families.isValid()) {
        const QStringList list = families.toStringList();
        if (!list.isEmpty()) {
            return list.front();
        }
    }
    return fmt.property(QTextFormat::FontFamily).toString();
}

RtfCharState FromCharFormat(const QTextCharFormat& fmt, double defaultPointSize) {
    RtfCharState ch;
    // The size comes from the format if it sets one, otherwise from the caller's default; a
    // non-positive size gives 24 half-points. Example: 10.5 point gives 21 half-points.
    const double points =
        fmt.hasProperty(QTextFormat::FontPointSize) ? fmt.fontPointSize() : defaultPointSize;
    ch.halfPoints = points > 0 ? static_cast<int>(std::lround(points * 2)) : 24;
    // Any weight above Medium counts as bold, so DemiBold and heavier all become bold.
    ch.bold = fmt.fontWeight() > QFont::Medium;
    ch.italic = fmt.fontItalic();
    ch.underline = fmt.fontUnderline();
    ch.strike = fmt.fontStrikeOut();
    if (fmt.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
        ch.vertical = 1;
    } else if (fmt.verticalAlignment() == QTextCharFormat::AlignSubScript) {
        ch.vertical = -1;
    }
    // A colour is taken only when the format sets a brush that paints; otherwise it stays invalid,
    // meaning automatic or none.
    if (fmt.hasProperty(QTextFormat::ForegroundBrush) && fmt.foreground().style() != Qt::NoBrush) {
        ch.color = fmt.foreground().color();
    }
    if (fmt.hasProperty(QTextFormat::BackgroundBrush) && fmt.background().style() != Qt::NoBrush) {
        ch.highlight = fmt.background().color();
    }
    return ch;
}

RtfParaState FromBlockFormat(const QTextBlockFormat& fmt) {
    RtfParaState para;
    // Only horizontal flags count; centre, justify and right are tested in that order, and
    // everything else, including leading, stays left.
    const Qt::Alignment align = fmt.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter) {
        para.align = RtfAlign::Center;
    } else if (align & Qt::AlignJustify) {
        para.align = RtfAlign::Justify;
    } else if (align & Qt::AlignRight) {
        para.align = RtfAlign::Right;
    }
    para.leftIndent = ToTwips(fmt.leftMargin());
    para.rightIndent = ToTwips(fmt.rightMargin());
    para.firstIndent = ToTwips(fmt.textIndent());
    para.spaceBefore = ToTwips(fmt.topMargin());
    para.spaceAfter = ToTwips(fmt.bottomMargin());
    for (const QTextOption::Tab& tab : fmt.tabPositions()) {
        para.tabs.push_back(RtfTab{ToTwips(tab.position), FromTabType(tab.type)});
    }
    return para;
}

} // namespace tavlets::ui

#pragma once
// Where the hint window goes and how much of the text fits: plain geometry and
// text rules, so they can be checked without a screen.

#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>

namespace tavlets::shell {

// One of nine places in the work area: 0 top left, 1 top centre, 2 top right,
// 3 middle left, 4 centre, 5 middle right, 6 bottom left, 7 bottom centre,
// 8 bottom right (anything else counts as 0).
QRect HintGeometry(const QRect& workArea, QSize size, int position);

// The text without its leading control characters, shortened when it does not
// fit the width: to 40, 37, 34, ... characters followed by "...".
QString HintText(const QString& text, const QFontMetrics& metrics, int width);

} // namespace tavlets::shell

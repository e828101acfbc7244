#include "THintPlacement.h"

namespace tavlets::shell {

QRect HintGeometry(const QRect& workArea, QSize size, int position) {
    if (position < 0 || position > 8) {
        position = 0;
    }
    const int column = position % 3;
    const int row = position / 3;
    const int x = workArea.left() + column * (workArea.width() - size.width()) / 2;
    const int y = workArea.top() + row * (workArea.height() - size.height()) / 2;
    return QRect(QPoint(x, y), size);
}

QString HintText(const QString& text, const QFontMetrics& metrics, int width) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start).unicode() < 32) {
        ++start;
    }
    QString shown = text.mid(start);
    if (metrics.horizontalAdvance(shown) <= width) {
        return shown;
    }
    for (qsizetype keep = 40; keep > 0; keep -= 3) {
        const QString cut = shown.left(keep) + QStringLiteral("...");
        if (metrics.horizontalAdvance(cut) <= width) {
            return cut;
        }
    }
    return QStringLiteral("...");
}

} // namespace tavlets::shell

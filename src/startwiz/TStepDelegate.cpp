#include "TStepDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tavlets::startwiz {

void TStepDelegate::SetScale(int sx, int sy) {
    sx_ = std::max(1, sx);
    sy_ = std::max(1, sy);
}

QRect TStepDelegate::BulletRect(const QRect& item, int widthOfW, int sx, int sy) {
    const int left = TextLeft(item, widthOfW) - 7 * sx;
    const int top = item.top() + (item.height() - 2 * sy) / 2;
    return QRect(left, top, 3 * sx, 3 * sy);
}

void TStepDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    const QRect item = option.rect;
    painter->save();
    painter->fillRect(item, option.palette.color(QPalette::Button));

    const QFontMetrics normal(option.font);
    const int textHeight = normal.height();
    const int widthOfW = normal.horizontalAdvance(QLatin1Char('W'));
    QFont font = option.font;
    font.setBold(option.state & QStyle::State_Selected);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::ButtonText));
    const int left = TextLeft(item, widthOfW);
    const QRect textRect(left, item.top() + (item.height() - textHeight) / 2,
                         std::max(0, item.right() - left), textHeight);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());

    const QRect bullet = BulletRect(item, widthOfW, sx_, sy_);
    painter->fillRect(bullet, Qt::black);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(option.widget);
        focus.rect = bullet.adjusted(-sx_, -sy_, sx_, sy_);
        focus.backgroundColor = option.palette.color(QPalette::Button);
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    painter->restore();
}

QSize TStepDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), ItemHeight());
}

} // namespace tavlets::startwiz

#pragma once
// Draws one step of the wizard's step list: the caption on the button face,
// bold for the step shown, with a small black square before it as a bullet.

#include <QRect>
#include <QStyledItemDelegate>

namespace tavlets::startwiz {

class TStepDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TStepDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    // Whole-number drawing scales of the screen (pixels per inch div 96).
    void SetScale(int sx, int sy);
    int ItemHeight() const { return 16 * sy_; }

    // Where the caption starts: three widths of "W" of the normal font.
    static int TextLeft(const QRect& item, int widthOfW) { return item.left() + 3 * widthOfW; }
    // The bullet: 3 × 3 scaled pixels, ending 4 scaled pixels before the caption.
    static QRect BulletRect(const QRect& item, int widthOfW, int sx, int sy);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int sx_ = 1;
    int sy_ = 1;
};

} // namespace tavlets::startwiz

#include "TStepList.h"

#include <QMouseEvent>

namespace tavlets::startwiz {

TStepList::TStepList(QWidget* parent) : QListWidget(parent), delegate_(new TStepDelegate(this)) {
    setObjectName(QStringLiteral("lbxSteps"));
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setMouseTracking(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    setPalette(colours);
}

void TStepList::SetScale(int sx, int sy) {
    delegate_->SetScale(sx, sy);
    doItemsLayout();
}

void TStepList::mouseMoveEvent(QMouseEvent* event) {
    viewport()->setCursor(indexAt(event->position().toPoint()).isValid() ? Qt::PointingHandCursor
                                                                         : Qt::ArrowCursor);
    QListWidget::mouseMoveEvent(event);
}

void TStepList::leaveEvent(QEvent* event) {
    viewport()->unsetCursor();
    QListWidget::leaveEvent(event);
}

} // namespace tavlets::startwiz

#include "TTaskIcon.h"

#include <QCursor>
#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace tavlets::shell {

TTaskIcon::TTaskIcon(QObject* parent) : QObject(parent) {
    tray_.setIcon(Icon(picture_));
    connect(&tray_, &QSystemTrayIcon::activated, this, &TTaskIcon::OnActivated);
}

void TTaskIcon::SetActive(bool active) {
    if (active && active_) {
        tray_.hide(); // shown again below with the current picture and tip
    }
    active_ = active;
    tray_.setVisible(active);
}

void TTaskIcon::SetPicture(TrayPicture picture) {
    if (picture == picture_ && !tray_.icon().isNull()) {
        return;
    }
    picture_ = picture;
    tray_.setIcon(Icon(picture));
}

const QIcon& TTaskIcon::Icon(TrayPicture picture) {
    QIcon& icon = icons_[std::size_t(picture)];
    if (icon.isNull()) {
        icon = PictureIcon(picture);
    }
    return icon;
}

void TTaskIcon::SetToolTip(const QString& tip) {
    tray_.setToolTip(tip.left(63));
}

QIcon TTaskIcon::PictureIcon(TrayPicture picture) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(PicturePixmap(picture, size));
    }
    return icon;
}

QPixmap TTaskIcon::PicturePixmap(TrayPicture picture, int size) {
    QColor fill;
    switch (picture) {
    case TrayPicture::Enabled:
        fill = QColor(0x2e, 0x7d, 0x32);
        break;
    case TrayPicture::Disabled:
        fill = QColor(0x90, 0x90, 0x90);
        break;
    case TrayPicture::Running:
        fill = QColor(0xef, 0x6c, 0x00);
        break;
    }
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("T"));
    if (picture == TrayPicture::Disabled) {
        painter.setPen(QPen(QColor(0xc6, 0x28, 0x28), std::max(1.5, size / 10.0)));
        painter.drawLine(QPointF(size * 0.15, size * 0.85), QPointF(size * 0.85, size * 0.15));
    }
    painter.end();
    return pixmap;
}

void TTaskIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        emit Clicked();
        break;
    case QSystemTrayIcon::DoubleClick:
        emit DoubleClicked();
        break;
    case QSystemTrayIcon::Context:
        emit RightClicked(QCursor::pos());
        break;
    default:
        break;
    }
}

} // namespace tavlets::shell

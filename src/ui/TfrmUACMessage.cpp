#include "TfrmUACMessage.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace tavlets::ui {

namespace {

constexpr int kCycle = 80;

QFont PixelFont(int pixels, bool bold) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TfrmUACMessage::TfrmUACMessage(QWidget* owner, const QString& heading, const QString& description)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmUACMessage"));
    setWindowTitle(QStringLiteral("UAC Prompt"));
    setFixedSize(325, 120);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xEF, 0xE4, 0x85));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    heading_ = new QLabel(heading);
    heading_->setFont(PixelFont(19, true));
    layout->addWidget(heading_);

    auto* middle = new QHBoxLayout;
    auto* shield = new QLabel;
    QIcon icon = QIcon::fromTheme(QStringLiteral("dialog-password"));
    if (icon.isNull()) {
        icon = style()->standardIcon(QStyle::SP_VistaShield);
    }
    if (icon.isNull()) {
        icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
    shield->setPixmap(icon.pixmap(32, 32));
    middle->addWidget(shield);
    description_ = new QLabel(description);
    description_->setWordWrap(true);
    middle->addWidget(description_, 1);
    layout->addLayout(middle);

    instruction_ = new QLabel(
        QStringLiteral("Answer the request for the administrator's password to continue ..."));
    instruction_->setFont(PixelFont(12, false));
    layout->addWidget(instruction_);

    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

int TfrmUACMessage::OpacityAt(int tick) {
    tick = ((tick % kCycle) + kCycle) % kCycle;
    if (tick < 40) {
        return 255;
    }
    if (tick < 60) {
        return 255 - 5 * (tick - 39);
    }
    return 155 + 5 * (tick - 59);
}

void TfrmUACMessage::ShowNow() {
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        move(area.center() - rect().center());
    }
    tick_ = 0;
    setWindowOpacity(1.0);
    show();
    raise();
    timer_.start();
    QApplication::processEvents();
}

void TfrmUACMessage::Tick() {
    tick_ = (tick_ + 1) % kCycle;
    setWindowOpacity(OpacityAt(tick_) / 255.0);
}

QString TfrmUACMessage::Heading() const {
    return heading_->text();
}

QString TfrmUACMessage::Description() const {
    return description_->text();
}

QString TfrmUACMessage::Instruction() const {
    return instruction_->text();
}

} // namespace tavlets::ui

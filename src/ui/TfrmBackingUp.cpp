#include "TfrmBackingUp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace tavlets::ui {

namespace {

constexpr int StripLeft = 20;
constexpr int StripWidth = 315;
constexpr int StripTop = 110;
constexpr int DotSize = 8;
constexpr int DotGap = 12;
constexpr int DotTravel = StripWidth - 4 * DotSize - 3 * DotGap;

} // namespace

TfrmBackingUp::TfrmBackingUp(BackingUpTimes times, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      times_(times) {
    setObjectName(QStringLiteral("frmBackingUp"));
    setFixedSize(355, 150);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setWindowOpacity(175.0 / 255.0);
    setWindowTitle(QStringLiteral("Backing Up Tavlets Files"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 50);
    title_ = new QLabel(QStringLiteral("Backing Up Tavlets Files"), this);
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title_->setFont(bold);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("lblName"));
    layout->addWidget(title_);
    layout->addWidget(name_);
    layout->addStretch();
}

void TfrmBackingUp::Show(bool inCorner) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    if (inCorner) {
        move(area.right() - width() - 8 + 1, area.bottom() - height() - 8 + 1);
    } else {
        move(area.center() - rect().center());
    }
    show();
    raise();
    QApplication::processEvents();
}

void TfrmBackingUp::Step(const std::string& name) {
    name_->setText(QString::fromStdString(name));
    // Every second step the dots move on by 20 pixels, turning at the ends.
    if (++steps_ % 2 == 0) {
        dot_ += 20 * direction_;
        if (dot_ >= DotTravel || dot_ <= 0) {
            dot_ = std::clamp(dot_, 0, DotTravel);
            direction_ = -direction_;
        }
        update();
    }
    QApplication::processEvents();
}

bool TfrmBackingUp::StopAsked() {
    QApplication::processEvents();
    return stopAsked_;
}

void TfrmBackingUp::Done() {
    stripShown_ = false;
    name_->setText(QStringLiteral("Complete"));
    QPalette p = name_->palette();
    p.setColor(QPalette::WindowText, Qt::gray);
    name_->setPalette(p);
    update();
    if (!quickEnd_ && isVisible()) {
        Wait(times_.doneMs);
        for (int opacity = 255; opacity >= 0; --opacity) {
            setWindowOpacity(opacity / 255.0 * (175.0 / 255.0));
            Wait(times_.fadeStepMs);
        }
    }
    hide();
}

QString TfrmBackingUp::NameText() const {
    return name_->text();
}

void TfrmBackingUp::Wait(int ms) {
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (timer.elapsed() < ms) {
            QThread::msleep(1);
        }
    } while (timer.elapsed() < ms);
}

void TfrmBackingUp::mousePressEvent(QMouseEvent*) {
    stopAsked_ = true;
}

void TfrmBackingUp::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!stripShown_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE8, 0xE8, 0xE8));
    painter.drawRoundedRect(StripLeft, StripTop, StripWidth, DotSize + 4, 4, 4);
    painter.setBrush(QColor(0x40, 0x70, 0xC0));
    for (int i = 0; i < 4; ++i) {
        painter.drawEllipse(StripLeft + dot_ + i * (DotSize + DotGap), StripTop + 2, DotSize,
                            DotSize);
    }
}

} // namespace tavlets::ui

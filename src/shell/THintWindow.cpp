#include "THintWindow.h"

#include "THintPlacement.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

namespace tavlets::shell {

THintWindow::THintWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint),
      name_(new QLabel(this)), text_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Tavlets Hint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(Width, Height);
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);

    name_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    name_->setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setBold(true);
    text_->setFont(bold);
    text_->setAlignment(Qt::AlignCenter);
    text_->setTextFormat(Qt::PlainText);
    name_->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    layout->addWidget(name_);
    layout->addWidget(text_);
}

void THintWindow::ShowHint(const QString& name, const QString& text, int position) {
    name_->setText(name);
    text_->setText(HintText(text, QFontMetrics(text_->font()), Width - 8));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setGeometry(HintGeometry(workArea, size(), position));
    show();
}

} // namespace tavlets::shell

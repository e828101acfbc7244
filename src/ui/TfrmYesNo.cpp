// TfrmYesNo, AskYesNo and ShowNotice.

#include "TfrmYesNo.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmYesNo::TfrmYesNo(Mode mode, const QString& message, const QString& caption, bool checked,
                     QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmYesNo");
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    // The frame takes the height of the wrapped message; the window follows
    // through the layout.
    frame_ = new QFrame(this);
    frame_->setFrameShape(QFrame::StyledPanel);
    message_ = new QLabel(message, frame_);
    message_->setObjectName("lblMessage");
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* frameLayout = new QVBoxLayout(frame_);
    frameLayout->setContentsMargins(4, 4, 4, 4);
    frameLayout->addWidget(message_);

    const bool notice = mode == Mode::Notice;
    check_ = new QCheckBox(notice ? "Do not tell me this again" : "Do not ask me this again", this);
    check_->setObjectName("chkDontAsk");
    check_->setChecked(checked);

    yes_ = new QPushButton(notice ? "OK" : "&Yes", this);
    yes_->setObjectName("btnYes");
    yes_->setDefault(true);
    no_ = new QPushButton("&No", this);
    no_->setObjectName("btnNo");
    no_->setVisible(!notice);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes_);
    if (!notice) {
        buttons->addWidget(no_);
    } else {
        buttons->addStretch();
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_, 1);
    layout->addWidget(check_);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    setSizeGripEnabled(false);

    connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);

    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

bool TfrmYesNo::Checked() const {
    return check_->isChecked();
}

bool AskYesNo(QWidget* parent, const std::string& message, const std::string& caption,
              bool& dontAskAgain) {
    TfrmYesNo dialog(TfrmYesNo::Mode::Question, QString::fromStdString(message),
                     QString::fromStdString(caption), dontAskAgain, parent);
    dialog.exec();
    dontAskAgain = dialog.Checked();
    return dialog.AnsweredYes();
}

void ShowNotice(QWidget* parent, const std::string& message, const std::string& caption,
                bool& showNotice) {
    TfrmYesNo dialog(TfrmYesNo::Mode::Notice, QString::fromStdString(message),
                     QString::fromStdString(caption), !showNotice, parent);
    dialog.exec();
    showNotice = !dialog.Checked();
}

} // namespace tavlets::ui

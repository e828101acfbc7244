// TfrmSimpleText and AskText.

#include "TfrmSimpleText.h"

#include "THelp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmSimpleText::TfrmSimpleText(const QString& caption, const QString& prompt, int maxLength,
                               const QString& initial, QWidget* parent)
    : QDialog(parent) {
    InstallHelpKey(this, kHelpTopic);
    setObjectName("frmSimpleText");
    setWindowTitle(caption);
    prompt_ = new QLabel(prompt, this);
    prompt_->setObjectName("lblPrompt");
    edit_ = new QLineEdit(this);
    edit_->setObjectName("edtText");
    // With 0 or less, QLineEdit keeps its default length limit.
    if (maxLength > 0) {
        edit_->setMaxLength(maxLength);
    }
    edit_->setText(initial);
    // Selects the initial text so that typing replaces it.
    edit_->selectAll();
    // The buddy lets a mnemonic in the prompt move focus to the edit box.
    prompt_->setBuddy(edit_);

    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("btnOK");
    ok_->setDefault(true);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    // OK is enabled only while the trimmed text is not empty. The lambda is also called once at
    // the end, so an empty initial text starts with OK disabled.
    const auto update = [this] { ok_->setEnabled(!edit_->text().trimmed().isEmpty()); };
    connect(edit_, &QLineEdit::textChanged, this, update);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    update();
}

QString TfrmSimpleText::Text() const {
    return edit_->text();
}

// The strings go through fromStdString and toStdString, so they are UTF-8 both ways. The returned
// text is not trimmed.
std::optional<std::string> AskText(QWidget* parent, const std::string& caption,
                                   const std::string& prompt, int maxLength,
                                   const std::string& initial) {
    TfrmSimpleText dialog(QString::fromStdString(caption), QString::fromStdString(prompt),
                          maxLength, QString::fromStdString(initial), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Text().toStdString();
}

} // namespace tavlets::ui

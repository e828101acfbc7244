#include "DialogSupport.h"

#include "common/UserPrompt.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace tavlets::ui {

std::string ProgramName() {
    return "Tavlets";
}

std::string ProgramPath() {
    return S(QCoreApplication::applicationFilePath());
}

void ShowRefusal(UserPrompt& prompt, const std::string& caption, const std::string& text,
                 QWidget* focus) {
    prompt.Ask(caption, text, PromptButtons::Ok, PromptIcon::Error);
    if (focus != nullptr) {
        focus->setFocus();
    }
}

QDialogButtonBox* OkCancelButtons(QWidget* dialog) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Ok)->setDefault(true);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    if (auto* d = qobject_cast<QDialog*>(dialog)) {
        QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
        QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    }
    return box;
}

QValidator::State DigitsValidator::validate(QString& input, int& /*pos*/) const {
    for (const QChar c : input) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return Invalid;
        }
    }
    return Acceptable;
}

} // namespace tavlets::ui

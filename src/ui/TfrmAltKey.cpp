#include "TfrmAltKey.h"

#include "DialogSupport.h"
#include "THelp.h"
#include "common/UserPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavlets::ui {

bool AltKeyTextAllowed(const std::string& text, bool hexEntry) {
    if (text.size() > (hexEntry ? 8u : 4u)) {
        return false;
    }
    const bool plus = hexEntry && !text.empty() && text[0] == '+';
    for (std::size_t i = plus ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool hexLetter = (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!digit && !(plus && hexLetter)) {
            return false;
        }
    }
    return true;
}

TDialogCheck<std::string> AltKeyCheck(const std::string& text) {
    if (text.empty()) {
        return TDialogCheck<std::string>::Refuse("Please specify an Alt-Key sequence.", 0);
    }
    return TDialogCheck<std::string>::Accept(text);
}

QValidator::State AltKeyValidator::validate(QString& input, int& /*pos*/) const {
    return AltKeyTextAllowed(S(input), hex_) ? Acceptable : Invalid;
}

TfrmAltKey::TfrmAltKey(QWidget* parent, UserPrompt& prompt, const std::string& preset,
                       bool hexEntry)
    : QDialog(parent), prompt_(prompt) {
    InstallHelpKey(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Alt-Key Sequence"));
    edtKeys = new QLineEdit(this);
    edtKeys->setMaxLength(hexEntry ? 8 : 4);
    edtKeys->setValidator(new AltKeyValidator(edtKeys, hexEntry));
    if (AltKeyTextAllowed(preset, hexEntry)) {
        edtKeys->setText(Q(preset));
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Keypad Numbers:"), edtKeys);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

bool TfrmAltKey::TryAccept() {
    const auto check = AltKeyCheck(S(edtKeys->text()));
    if (!check.Ok()) {
        ShowRefusal(prompt_, ProgramName() + " frmAltKey Error",
                    check.message + "\r\nPlease correct.", edtKeys);
        return false;
    }
    result_ = *check.value;
    return true;
}

void TfrmAltKey::accept() {
    if (TryAccept()) {
        QDialog::accept();
    }
}

std::optional<std::string> TfrmAltKey::Execute(QWidget* parent, UserPrompt& prompt,
                                               const std::string& preset, bool hexEntry) {
    TfrmAltKey dialog(parent, prompt, preset, hexEntry);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

} // namespace tavlets::ui

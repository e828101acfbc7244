#include "TfrmWait.h"

#include "DialogSupport.h"
#include "THelp.h"
#include "TfrmDelay.h"
#include "common/UserPrompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavlets::ui {

const std::vector<std::string>& WaitKeyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (char c = 'A'; c <= 'Z'; ++c) {
            n.emplace_back(1, c);
        }
        for (char c = '0'; c <= '9'; ++c) {
            n.emplace_back(1, c);
        }
        for (int f = 2; f <= 12; ++f) {
            n.push_back("F" + std::to_string(f));
        }
        for (const char* s : {"ESC", "TAB", "ENTER", "CTRL", "ALT", "SHIFT", "SPACE", "Any Key"}) {
            n.emplace_back(s);
        }
        return n;
    }();
    return names;
}

TDialogCheck<std::string> WaitCommand(const std::string& key, const std::string& hours,
                                      const std::string& minutes, const std::string& seconds) {
    using Check = TDialogCheck<std::string>;
    const auto h = WholeNumber(hours);
    if (!h || *h < 0) {
        return Check::Refuse("Invalid hours specified", wbHours);
    }
    const auto m = WholeNumber(minutes);
    if (!m || *m < 0) {
        return Check::Refuse("Invalid minutes specified", wbMinutes);
    }
    const auto s = WholeNumber(seconds);
    if (!s || *s < 0) {
        return Check::Refuse("Invalid seconds entered", wbSeconds);
    }
    if (*h == 0 && *m == 0 && *s == 0) {
        return Check::Refuse("You must specify at least one second of wait time", wbHours);
    }
    return Check::Accept("<WAIT FOR KEY PRESS Key=\"" + key + "\" Hours=\"" + std::to_string(*h) +
                         "\" Minutes=\"" + std::to_string(*m) + "\" Seconds=\"" +
                         std::to_string(*s) + "\"/>");
}

TfrmWait::TfrmWait(QWidget* parent, UserPrompt& prompt) : QDialog(parent), prompt_(prompt) {
    InstallHelpKey(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Wait for Keypress"));
    cmbKey = new QComboBox(this);
    for (const std::string& name : WaitKeyNames()) {
        cmbKey->addItem(Q(name));
    }
    cmbKey->setCurrentIndex(0);
    edtHours = new QLineEdit(QStringLiteral("0"), this);
    edtMinutes = new QLineEdit(QStringLiteral("0"), this);
    edtSeconds = new QLineEdit(QStringLiteral("0"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Keypress to wait for:"), cmbKey);
    form->addRow(QStringLiteral("Hours:"), edtHours);
    form->addRow(QStringLiteral("Minutes:"), edtMinutes);
    form->addRow(QStringLiteral("Seconds:"), edtSeconds);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

bool TfrmWait::TryAccept() {
    const auto check = WaitCommand(S(cmbKey->currentText()), S(edtHours->text()),
                                   S(edtMinutes->text()), S(edtSeconds->text()));
    if (!check.Ok()) {
        QLineEdit* const boxes[] = {edtHours, edtMinutes, edtSeconds};
        ShowRefusal(prompt_, ProgramPath() + " Error", check.message, boxes[check.field]);
        return false;
    }
    result_ = *check.value;
    return true;
}

void TfrmWait::accept() {
    if (TryAccept()) {
        QDialog::accept();
    }
}

std::optional<std::string> TfrmWait::Execute(QWidget* parent, UserPrompt& prompt) {
    TfrmWait dialog(parent, prompt);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

} // namespace tavlets::ui

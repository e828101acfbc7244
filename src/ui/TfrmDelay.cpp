#include "TfrmDelay.h"

#include "DialogSupport.h"
#include "THelp.h"
#include "common/UserPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <charconv>
#include <cstdint>
#include <limits>

namespace tavlets::ui {

std::optional<long> WholeNumber(const std::string& text) {
    std::size_t p = text.find_first_not_of(" \t");
    if (p == std::string::npos) {
        return std::nullopt;
    }
    bool negative = false;
    if (text[p] == '+' || text[p] == '-') {
        negative = text[p] == '-';
        ++p;
    }
    long long value = 0;
    const char* begin = text.data() + p;
    const char* end = text.data() + text.size();
    if (begin == end || *begin < '0' || *begin > '9') {
        return std::nullopt;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<long>(value);
}

TDialogCheck<std::string> DelayCommand(const std::string& text) {
    const auto n = WholeNumber(text);
    if (!n) {
        return TDialogCheck<std::string>::Refuse("Invalid delay value specified", 0);
    }
    return TDialogCheck<std::string>::Accept("<IMSD:" + std::to_string(*n) + ">");
}

TfrmDelay::TfrmDelay(QWidget* parent, UserPrompt& prompt) : QDialog(parent), prompt_(prompt) {
    InstallHelpKey(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Delay"));
    edtDelay = new QLineEdit(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Delay in milliseconds:"), edtDelay);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

bool TfrmDelay::TryAccept() {
    const auto check = DelayCommand(S(edtDelay->text()));
    if (!check.Ok()) {
        ShowRefusal(prompt_, ProgramPath() + " frmDelay Error", check.message, edtDelay);
        return false;
    }
    result_ = *check.value;
    return true;
}

void TfrmDelay::accept() {
    if (TryAccept()) {
        QDialog::accept();
    }
}

std::optional<std::string> TfrmDelay::Execute(QWidget* parent, UserPrompt& prompt) {
    TfrmDelay dialog(parent, prompt);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

} // namespace tavlets::ui

#pragma once
// "Delay": a wait of some milliseconds during playback ("<IMSD:" n ">").

#include "TDialogCheck.h"

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;

namespace tavlets {
class UserPrompt;
}

namespace tavlets::ui {

// A whole number as the box may hold it: leading blanks, an optional sign,
// digits, within the 32-bit range. Nothing for anything else.
std::optional<long> WholeNumber(const std::string& text);
// OK's check: the command for the box's text, or "Invalid delay value specified".
TDialogCheck<std::string> DelayCommand(const std::string& text);

class TfrmDelay : public QDialog {
    Q_OBJECT
public:
    TfrmDelay(QWidget* parent, UserPrompt& prompt);

    // The delay command, e.g. "<IMSD:7>"; nothing on Cancel.
    static std::optional<std::string> Execute(QWidget* parent, UserPrompt& prompt);

    bool TryAccept();
    const std::string& Result() const { return result_; }
    static constexpr const char* kHelpTopic = "delay";

    QLineEdit* edtDelay = nullptr;

public slots:
    void accept() override;

private:
    UserPrompt& prompt_;
    std::string result_;
};

} // namespace tavlets::ui

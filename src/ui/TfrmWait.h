#pragma once
// "Wait for Keypress": playback waits for a key, at most the given time
// ("<WAIT FOR KEY PRESS Key=... Hours=... Minutes=... Seconds=.../>").

#include "TDialogCheck.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

namespace tavlets {
class UserPrompt;
}

namespace tavlets::ui {

// The list's keys in order: A-Z, 0-9, F2-F12, ESC, TAB, ENTER, CTRL, ALT,
// SHIFT, SPACE, "Any Key".
const std::vector<std::string>& WaitKeyNames();

enum TWaitBox { wbHours, wbMinutes, wbSeconds };

// OK's check: the command, or the refusal and its box.
TDialogCheck<std::string> WaitCommand(const std::string& key, const std::string& hours,
                                      const std::string& minutes, const std::string& seconds);

class TfrmWait : public QDialog {
    Q_OBJECT
public:
    TfrmWait(QWidget* parent, UserPrompt& prompt);

    // The wait command; nothing on Cancel.
    static std::optional<std::string> Execute(QWidget* parent, UserPrompt& prompt);

    bool TryAccept();
    const std::string& Result() const { return result_; }
    static constexpr const char* kHelpTopic = "Wait_for_Keypress";

    QComboBox* cmbKey = nullptr;
    QLineEdit* edtHours = nullptr;
    QLineEdit* edtMinutes = nullptr;
    QLineEdit* edtSeconds = nullptr;

public slots:
    void accept() override;

private:
    UserPrompt& prompt_;
    std::string result_;
};

} // namespace tavlets::ui

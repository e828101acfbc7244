#pragma once
// "Alt-Key Sequence": the keys typed on the numeric keypad while Alt is held.
// Digits only, at most four; with hexadecimal keypad entry, up to eight
// characters, a "+" as the first and, after it, the letters A to F.

#include "TDialogCheck.h"

#include <QDialog>
#include <QValidator>

#include <optional>
#include <string>

class QLineEdit;

namespace tavlets {
class UserPrompt;
}

namespace tavlets::ui {

// Whether the box may hold this text.
bool AltKeyTextAllowed(const std::string& text, bool hexEntry);
// OK's check: the text, or the refusal of an empty box.
TDialogCheck<std::string> AltKeyCheck(const std::string& text);

class AltKeyValidator : public QValidator {
public:
    AltKeyValidator(QObject* parent, bool hexEntry) : QValidator(parent), hex_(hexEntry) {}
    State validate(QString& input, int& pos) const override;

private:
    bool hex_;
};

class TfrmAltKey : public QDialog {
    Q_OBJECT
public:
    // hexEntry: the user's "EnableHexNumpad" is "1".
    TfrmAltKey(QWidget* parent, UserPrompt& prompt, const std::string& preset, bool hexEntry);

    // The digits typed; nothing on Cancel.
    static std::optional<std::string> Execute(QWidget* parent, UserPrompt& prompt,
                                              const std::string& preset, bool hexEntry);

    bool TryAccept();
    const std::string& Result() const { return result_; }
    static constexpr const char* kHelpTopic = "Symbols.htm#AltKey";

    QLineEdit* edtKeys = nullptr;

public slots:
    void accept() override;

private:
    UserPrompt& prompt_;
    std::string result_;
};

} // namespace tavlets::ui

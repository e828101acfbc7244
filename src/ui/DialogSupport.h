#pragma once
// Small helpers the command dialogs share: text conversion at the widget
// edge, the refusal box, the program's name and path for captions, and a
// validator for boxes that take digits only.

#include <QString>
#include <QValidator>

#include <string>

class QDialogButtonBox;
class QWidget;

namespace tavlets {
class UserPrompt;
}

namespace tavlets::ui {

inline QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
inline std::string S(const QString& text) {
    return text.toStdString();
}

// The application title used in captions: "Tavlets".
std::string ProgramName();
// The program's full file path.
std::string ProgramPath();

// An error box with the caption; the box named gets the focus.
void ShowRefusal(UserPrompt& prompt, const std::string& caption, const std::string& text,
                 QWidget* focus);

// "OK" (default) and "Cancel" wired to the dialog's accept and reject.
QDialogButtonBox* OkCancelButtons(QWidget* dialog);

// Digits only, at most maxLength of them; pasted text is held to the same
// rule.
class DigitsValidator : public QValidator {
public:
    explicit DigitsValidator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

} // namespace tavlets::ui

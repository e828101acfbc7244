#pragma once
// "Replace Word": the word a tavlet stands for and the texts of its suffix
// forms, edited into the tavlet's head.

#include "TReplaceWordForm.h"

#include <QDialog>
#include <QValidator>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tavlets {
class UserPrompt;
}
namespace tavlets::config {
class TConfigManager;
}

namespace tavlets::ui {

// Shows a notice with "Do not tell me this again" (message, caption, shown
// flag); returns the flag afterwards.
using NoticeFn = std::function<bool(const std::string&, const std::string&, bool)>;

// When "Prompt Suffix Replace" is on and "Use Suffix" is off: the notice that
// suffix activation is needed; "Prompt Suffix Replace" takes its answer and
// is saved.
void WarnSuffixActivation(config::TConfigManager& settings, const NoticeFn& showNotice);

class TfrmReplace : public QDialog {
    Q_OBJECT
public:
    TfrmReplace(QWidget* parent, UserPrompt& prompt, const TTavletHead& head,
                const SuffixLetters& letters);

    // On OK the head's Replace Word fields are written and the word (UTF-8)
    // is returned; nothing on Cancel. With settings, the suffix-activation
    // notice is shown first where due.
    static std::optional<std::string> Execute(QWidget* parent, UserPrompt& prompt,
                                              TTavletHead& head, config::TConfigManager* settings,
                                              const NoticeFn& showNotice);

    // The fields the controls show (ANSI).
    TReplaceWordForm Form() const;
    bool TryAccept();
    const TTavletHead& Head() const { return head_; }
    const std::string& Word() const { return word_; }
    static constexpr const char* kHelpTopic = "Replace_Word";

    QLineEdit* edtWord = nullptr;
    std::array<QCheckBox*, SuffixFormCount> cbxForm{};
    std::array<QLineEdit*, SuffixFormCount> edtText{};
    std::array<std::vector<QPushButton*>, kStandardForms> btnFill{};
    QLineEdit* edtCustomSuffix = nullptr;

public slots:
    void accept() override;

private:
    void UpdateControls();
    void Fill(int form, const TSuffixButton& button);

    UserPrompt& prompt_;
    TTavletHead head_;
    SuffixLetters letters_;
    std::string word_;
};

// The custom suffix box: one character that is not a standard suffix letter.
class CustomSuffixValidator : public QValidator {
public:
    CustomSuffixValidator(QObject* parent, const SuffixLetters& letters)
        : QValidator(parent), letters_(letters) {}
    State validate(QString& input, int& pos) const override;

private:
    SuffixLetters letters_;
};

} // namespace tavlets::ui

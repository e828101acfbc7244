#pragma once
// A one-line text entry: a caption, a prompt above an edit box limited to a
// number of characters, "OK" (enabled while the trimmed text is not empty)
// and "Cancel". AskText shows it modally.

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlets::ui {

class TfrmSimpleText : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "Category.htm#RenameCategory";
    // maxLength 0 or less: no limit.
    TfrmSimpleText(const QString& caption, const QString& prompt, int maxLength,
                   const QString& initial, QWidget* parent = nullptr);

    QString Text() const; // as typed, untrimmed
    QLineEdit* Edit() const { return edit_; }
    QLabel* Prompt() const { return prompt_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QLabel* prompt_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// The text as typed on OK, nothing on Cancel. Texts are UTF-8.
std::optional<std::string> AskText(QWidget* parent, const std::string& caption,
                                   const std::string& prompt, int maxLength,
                                   const std::string& initial);

} // namespace tavlets::ui

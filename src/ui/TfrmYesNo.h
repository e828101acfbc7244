#pragma once
// A question or a notice with a "do not ... again" check box, top-most and
// centred on the screen. AskYesNo shows "&Yes" (default) and "&No" with
// "Do not ask me this again"; ShowNotice shows a centred "OK" with
// "Do not tell me this again".

#include <QDialog>

#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace tavlets::ui {

class TfrmYesNo : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Question, Notice };

    // checked: the check box's state when shown.
    TfrmYesNo(Mode mode, const QString& message, const QString& caption, bool checked,
              QWidget* parent = nullptr);

    // After it closed: whether "&Yes" (or "OK") closed it.
    bool AnsweredYes() const { return result() == QDialog::Accepted; }
    bool Checked() const;

    QLabel* Message() const { return message_; }
    QCheckBox* CheckBox() const { return check_; }
    QPushButton* YesButton() const { return yes_; }
    QPushButton* NoButton() const { return no_; }

private:
    QFrame* frame_;
    QLabel* message_;
    QCheckBox* check_;
    QPushButton* yes_;
    QPushButton* no_;
};

// True for Yes. dontAskAgain presets the check box and receives its state.
bool AskYesNo(QWidget* parent, const std::string& message, const std::string& caption,
              bool& dontAskAgain);

// showNotice off ticks the check box; afterwards it is the opposite of the box.
void ShowNotice(QWidget* parent, const std::string& message, const std::string& caption,
                bool& showNotice);

} // namespace tavlets::ui

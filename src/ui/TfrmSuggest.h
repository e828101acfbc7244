#pragma once
// The spell check's question about one word it does not know: "Not in
// Dictionary:", the suggestions, "Change To:", and where "&Add" puts the
// word ("Add To:", the include or the exclude list).

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavlets::ui {

enum class SuggestAnswer { Change, Ignore, Add, Cancel };

class TfrmSuggest : public QDialog {
    Q_OBJECT
public:
    // lists: the names shown under "Add To:" (include first, then exclude).
    TfrmSuggest(QWidget* parent, const std::vector<std::string>& lists);

    // Shows the word and its suggestions; "No Suggestions" in a disabled list
    // and a disabled "&Change" when there are none.
    void Ask(const std::string& word, const std::vector<std::string>& suggestions);
    SuggestAnswer Answer() const { return answer_; }
    std::string ChangeTo() const;
    int AddTo() const; // index into lists

    static constexpr const char* kHelpTopic = "Spell_Check";

    QLineEdit* edtWord = nullptr;
    QLineEdit* edtChange = nullptr;
    QListWidget* lbxSugg = nullptr;
    QComboBox* cmbxDict = nullptr;
    QPushButton* btnChange = nullptr;
    QPushButton* btnIgnore = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void Finish(SuggestAnswer answer);
    SuggestAnswer answer_ = SuggestAnswer::Cancel;
};

} // namespace tavlets::ui

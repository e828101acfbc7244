#pragma once
// The words of one user word list (include or exclude, American or British):
// add words, delete them, and save the list on OK.

#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavlets::ui {

class TfrmWords : public QDialog {
    Q_OBJECT
public:
    TfrmWords(QWidget* parent, platform::FileSystem& files, UserPrompt& prompt, std::string path,
              bool include, bool american);

    // Shows the list's words; on OK the file holds the words of the list box.
    static bool Execute(QWidget* parent, platform::FileSystem& files, UserPrompt& prompt,
                        const std::string& path, bool include, bool american);
    // Writes the list box's words to the file; false (and the user told) when it fails.
    bool Save();

    static constexpr const char* kHelpTopic = "dictionary.htm#Include_or__Exclude";

    QLabel* lblInfo = nullptr;
    QLineEdit* edtWord = nullptr;
    QPushButton* btnAdd = nullptr;
    QListWidget* lbxWords = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnOk = nullptr;

public slots:
    void accept() override;

private:
    void AddWord();
    void EnableButtons();

    platform::FileSystem& files_;
    UserPrompt& prompt_;
    std::string path_;
    bool unread_ = false; // the list there could not be read: a copy is kept before saving
};

} // namespace tavlets::ui

#pragma once
// The tavlet file chooser: a name typed or browsed for, whether to add the
// file to the open ones or close them all first, and "Don't ask me this
// again". It creates (CreateMode) or opens.

#include "common/UserPrompt.h"
#include "config/TConfigManager.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <optional>
#include <string>

namespace tavlets::ui {

// The full path OK takes for a typed name: trimmed; without a folder it goes
// into lastFolder; without the extension ".tvx" (exactly, in lower case) it
// gets ".tvx" appended.
std::string ResolveTavletFileName(const std::string& typed, const std::string& lastFolder);

class TfrmOpen : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "File_Commands";
    // isOpen says whether a path is one of the open files.
    TfrmOpen(config::TConfigManager& config, UserPrompt& prompt, bool createMode,
             std::function<bool(const std::string&)> isOpen, QWidget* parent = nullptr);

    bool CreateMode() const { return createMode_; }
    const std::string& ChosenFile() const { return chosenFile_; }
    bool CloseAll() const { return closeAll_; }

    // OK's work: false (with a message) when the file is open already.
    bool Accept();
    void Browse();
    void UpdateOk();

    QLineEdit* NameEdit() const { return edtFName_; }
    QRadioButton* CloseAllButton() const { return closeAllButton_; }
    QCheckBox* DontAskBox() const { return dontAsk_; }
    QPushButton* OkButton() const;

private:
    config::TConfigManager& config_;
    UserPrompt& prompt_;
    bool createMode_;
    std::function<bool(const std::string&)> isOpen_;
    std::string chosenFile_;
    bool closeAll_ = false;
    QLineEdit* edtFName_ = nullptr;
    QRadioButton* addButton_ = nullptr;
    QRadioButton* closeAllButton_ = nullptr;
    QCheckBox* dontAsk_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace tavlets::ui

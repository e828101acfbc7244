#pragma once
// The find dialog of the main window's list and of the editor, and the
// editor's search and replace. The dialog only collects the texts and the
// case option and calls its owner back for every button; it stays open after
// each search. The histories come from and go back to a TSearchHistory.

#include "TSearchHistory.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tavlets::config {
class TConfigManager;
}

namespace tavlets::ui {

enum class TFindMode {
    Main,        // find in the main window's list
    EditFind,    // find in the editor's replacement text
    EditReplace, // search and replace in it
};

class TfrmFindReplace : public QDialog {
    Q_OBJECT
public:
    // text, match case
    using FindCallback = std::function<void(const QString&, bool)>;
    // find text, replacement, all, match case
    using ReplaceCallback = std::function<void(const QString&, const QString&, bool, bool)>;

    TfrmFindReplace(QWidget* parent, TFindMode mode, TSearchHistory& history);

    void SetFindCallback(FindCallback callback) { onFind_ = std::move(callback); }
    void SetReplaceCallback(ReplaceCallback callback) { onReplace_ = std::move(callback); }

    TFindMode Mode() const { return mode_; }
    // The window position name: programBaseName + "_frmFindReplace_Main" / "_Edit".
    std::string FormNameForPos(const std::string& programBaseName) const;
    // "Tavlets.htm#Find", "Edit.htm#FindReplace" or "Edit.htm#SearchReplace".
    std::string HelpTopic() const;

    // Runs the dialog modally with the history of the settings, and stores
    // the history back when it closes.
    static void Execute(QWidget* parent, TFindMode mode, config::TConfigManager& settings,
                        FindCallback onFind, ReplaceCallback onReplace = {});
    // The same with a history the caller keeps.
    static void Execute(QWidget* parent, TFindMode mode, TSearchHistory& history,
                        FindCallback onFind, ReplaceCallback onReplace = {});

    // The buttons' work, callable without showing the dialog.
    void FindNextClicked();
    void ReplaceClicked();
    void ReplaceAllClicked();
    // Copies the drop-downs into the history (done when the dialog closes).
    void StoreHistory();

    QComboBox* cmbxFind = nullptr;
    QComboBox* cmbxReplace = nullptr;
    QCheckBox* cbxMatchcASE = nullptr;
    QLabel* lblReplace = nullptr;
    QPushButton* btnFindNext = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnReplaceAll = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void UseText(QComboBox& box);

    TFindMode mode_;
    TSearchHistory& history_;
    FindCallback onFind_;
    ReplaceCallback onReplace_;
    bool stored_ = false;
};

} // namespace tavlets::ui

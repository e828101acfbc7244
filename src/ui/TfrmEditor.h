#pragma once
// The tavlet editor ("Modify Keys"): one tavlet's name, replacement text (plain
// or rich), notes, settings and scope, saved into the current file. The main
// window opens it modally for Add (new mode) and Edit (edit mode).

#include "TEditorSearch.h"
#include "TPlaybackBar.h"

#include "common/TScopeRec.h"
#include "common/TTavletHead.h"
#include "common/UserPrompt.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QPlainTextEdit;
class QPushButton;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace tavlets::config {
class TConfigManager;
}
namespace tavlets::platform {
class WindowList;
}
namespace tavlets::store {
class TDatabase;
}

namespace tavlets::ui {

struct TEditorContext {
    store::TDatabase& Database;
    config::TConfigManager& Config;
    UserPrompt& Prompt;
    // Empties the typed-keys buffer of the expansion engine after a save.
    std::function<void()> ClearTypedBuffer;
    // The visible windows offered by Scope's Select Window; may be null.
    platform::WindowList* Windows = nullptr;
    // Shows a notice with "Do not tell me this again" (message, caption,
    // shown flag) and returns the flag; empty for the program's own box.
    std::function<bool(const std::string&, const std::string&, bool)> ShowNotice;
};

enum class EditorCommand {
    Save,
    SaveAndClose,
    ImportText,
    ExportText,
    Print,
    Exit,
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    Find,
    FindAgain,
    SearchReplace,
    SelectAll,
    Options,
    Symbols,
    DateTime,
    SpellCheck,
    IncludeWords,
    ExcludeWords,
    Delay,
    WaitForKeypress,
    Help,
    Bold,
    Italics,
    Underline,
    Strikeout,
    AlignLeft,
    AlignCenter,
    AlignRight,
    SpellAsYouType
};

class TSpellUnderline;

class TfrmEditor : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "Modify_Keys";
    explicit TfrmEditor(TEditorContext context, QWidget* parent = nullptr);
    ~TfrmEditor() override;

    // A fresh head for Add in a category (-2, the whole file, becomes -1),
    // from the settings "Execution", "Case Sensitive", "Text Delay", "No Remove".
    static TTavletHead NewTavletHead(const config::TConfigManager& config, std::int32_t categoryId);

    // Prepares the editor before it is shown: a new tavlet, or the tavlet with
    // the id in the current file (false when it cannot be read).
    void OpenNew(std::int32_t categoryId);
    bool OpenTavlet(std::int32_t recordId);

    // The main window's entry points: opens the editor modally and returns
    // when it closed.
    static void RunNew(TEditorContext context, QWidget* parent, std::int32_t categoryId);
    static void RunEdit(TEditorContext context, QWidget* parent, std::int32_t recordId);
    // Shows the prepared editor modally and waits until it closes.
    void Exec();

    // Saves into the current file; false when nothing was saved.
    bool SaveEditedTavlet();
    void SetModified(bool modified);
    void EnableDisable();
    void UpdateEditCommands();
    void LoadRecordIntoControls();
    // Inserts text in place of the replacement box's selection.
    void InsertTag(const QString& text);
    // The command dialogs: each inserts its result at the caret or takes it
    // into the tavlet kept until saving.
    void RunOptions();
    void RunSymbols();
    void RunDateTime();
    void RunDelay();
    // Spell Check over the replacement box, and the word lists it uses.
    void RunSpellCheck();
    void RunWordList(bool include);
    // Underlines unknown words while typing ("Spell As You Type"), with the
    // word lists as they are now; off when the dictionary cannot be opened.
    void SetSpellAsYouType(bool on);
    bool SpellAsYouType() const { return underline_ != nullptr; }
    void RunWaitForKeypress();
    void RunReplaceWord();
    void RunScope();
    // Whether Alt-key sequences take hexadecimal codes (the user's
    // "EnableHexNumpad" under "Control Panel\Input Method" is "1").
    bool HexEntry();
    void ImportTextFile();
    void ExportTextFile();
    // Prints the replacement on a printer or PDF writer already set up.
    void PrintTo(QPagedPaintDevice& device);
    // The print dialog, then printing on the chosen printer.
    void PrintWithDialog();
    // Set while the session ends: Cancel on the close question still closes.
    void SetSessionEnding(bool ending) { sessionEnding_ = ending; }

    bool Modified() const { return modified_; }
    bool NewMode() const { return newMode_; }
    std::int32_t RecordId() const { return recordId_; }
    const TTavletHead& Head() const { return head_; }
    const TScopeArray& Scopes() const { return scopes_; }
    std::uint8_t GlobalScope() const { return globalScope_; }
    QAction* Action(EditorCommand command) const;
    TPlaybackBar* PlaybackBar() const { return pnlPlaybackBar; }
    TActivationSettings Activation() const;

    QLineEdit* edtName = nullptr;
    QPushButton* btnInsert = nullptr;
    QPushButton* btnReplaceWord = nullptr;
    QPushButton* btnScope = nullptr;
    TPlaybackBar* pnlPlaybackBar = nullptr;
    QCheckBox* cbxRichText = nullptr;
    QToolBar* tbrRichText = nullptr;
    QComboBox* cmbxColor = nullptr;
    QFontComboBox* cmbxFont = nullptr;
    QComboBox* cxcbxSize = nullptr;
    QTextEdit* mmKeys = nullptr;
    QPlainTextEdit* mmNotes = nullptr;
    QToolBar* MainToolbar = nullptr;
    QMenu* InsertMenu = nullptr;
    QMenu* MiscKeyMenu = nullptr;
    QMenu* ReplacementMenu = nullptr;

signals:
    // A tavlet was written to the file (its id).
    void TavletSaved(std::int32_t id);
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the name, the notes and a plain text hold only characters the
    // code page has; else says which, and false.
    bool KeepsEveryCharacter(bool rich);
    void BuildActions();
    void BuildMenus();
    void BuildToolbar();
    void BuildPanels();
    void BuildRichToolbar();
    QAction* MakeAction(EditorCommand command, const QString& caption,
                        const QKeySequence& shortcut = {});
    void MarkComing(EditorCommand command, const QString& what);
    void ConnectCommands();
    void ConnectDialogCommands();
    void UpdateCaption();
    void UpdateFormatControls();
    void ApplyCharFormat(const std::function<void(QTextCharFormat&)>& change);
    void SetAlignment(Qt::Alignment alignment);
    void ApplyFontSize();
    void ApplyScriptFont();
    void OpenFind(bool replace);
    void FindAgain();
    std::string CurrentFile() const;
    void StoreOnClose();

    TEditorContext ctx_;
    TEditorSearch search_;
    TTavletHead head_{};
    std::string replacement_; // as stored
    std::string notes_;
    TScopeArray scopes_;
    std::uint8_t globalScope_ = 1;
    std::int32_t recordId_ = -1;
    bool newMode_ = true;
    bool modified_ = false;
    bool loading_ = false;
    bool updatingFormat_ = false;
    bool sessionEnding_ = false;
    bool positioned_ = false;
    std::map<EditorCommand, QAction*> actions_;
    // Before the boxes it draws on (it is destroyed first).
    std::unique_ptr<TSpellUnderline> underline_;
};

} // namespace tavlets::ui

#pragma once
// The Preferences dialog: every setting the user may change, on seven pages
// chosen from a list on the left. The dialog works on copies: the controls are
// filled from the settings in memory when it is made, and copied back, saved
// and applied only by OK or Apply. It also writes or removes the entry that
// starts the program at login, offers to move word lists whose place changed,
// moves the current data file to another folder, and can copy the user's
// settings to the defaults of every user.

#include "TPrefsFont.h"

#include "common/UserPrompt.h"
#include "config/TConfigManager.h"

#include <QDialog>
#include <QFont>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace tavlets::ui {

struct TPrefsContext {
    config::TConfigManager& Config;
    UserPrompt& Prompt;
    // Moves the current data file into the folder and opens it from there;
    // true when it moved. Without one the dialog offers no move.
    std::function<bool(const std::string& folder)> MoveCurrentFile;
    // The settings were saved (OK or Apply): the program reads and applies them.
    std::function<void()> Applied;
};

// One word list of the "Dictionary" page: its label, path, "..." and "Add Words".
struct TWordListRow {
    const char* Setting = ""; // "American Include", ...
    bool Include = true;
    bool American = true;
    QLabel* Label = nullptr;
    QLineEdit* Edit = nullptr;
    QPushButton* Browse = nullptr;
    QPushButton* AddWords = nullptr;
};

// A heading with the line after it ("Networked Users ———").
struct TPrefsHeading {
    QWidget* Box = nullptr;
    QLabel* Label = nullptr;
    QFrame* Line = nullptr;
};

class TfrmPrefs : public QDialog {
    Q_OBJECT
public:
    TfrmPrefs(TPrefsContext context, QWidget* parent = nullptr);

    // Settings -> controls; run once as the dialog is made.
    void LoadControls();
    // Controls -> settings, startup entry, save, apply (OK and Apply). False,
    // with nothing copied, when a number box holds no number.
    bool SaveControls();
    // The enabling rules.
    void EnableDisable();

    // "Reset Page": asks, then resets the tab shown; nothing is saved.
    void ResetPage();
    void ResetActivation();
    void ResetAppearance();
    void ResetDialogs();
    void ResetDictionary();
    void ResetFilePaths();
    void ResetNetwork();
    void ResetBackup();
    void ResetGeneral();
    void ResetHint();
    void ResetDelays();
    void ResetStartup();

    // OK: saved and applied first; the dialog stays open when that fails.
    void accept() override;

    // Shows the page of that name (one of the list's entries).
    void ShowPage(const QString& name);
    // The help topic of the tab shown; empty when none matches.
    std::string HelpTopic() const;
    void ShowHelpTopic();

    // The dialogs the pages open, replaceable (tests answer them): the font
    // dialog (nothing: cancelled), the folder dialog, and the word-list dialog.
    std::function<std::optional<QFont>(const QFont& start)> ChooseFont;
    std::function<std::optional<std::string>(const std::string& title, const std::string& start)>
        ChooseFolder;
    std::function<void(const TWordListRow& row, const std::string& path)> EditWords;

    // The copies of the two fonts the "Change" buttons edit.
    const TPrefsFont& ExplorerFont() const { return explorerFont_; }
    const TPrefsFont& ScriptFont() const { return scriptFont_; }
    // The "Dictionary" page's column of controls (the language, then the word
    // lists): a row added to it goes below the word lists.
    QVBoxLayout* DictionaryLayout() const { return dictionaryLayout_; }

    // The window.
    QListWidget* lbxPages = nullptr;
    QStackedWidget* nbkMain = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnCancel = nullptr;

    // Activation.
    QCheckBox* chkUseTray = nullptr;
    QCheckBox* chkCloseHides = nullptr;
    QKeySequenceEdit* edtHotKey = nullptr;
    std::array<QRadioButton*, 7> rbProgHotKey{};
    QLabel* lblNoneNote = nullptr;
    QCheckBox* chkStayOnTop = nullptr;

    // Appearance.
    QLabel* lblExplorerFont = nullptr;
    QPushButton* btnExplorerFont = nullptr;
    QLabel* lblScriptFont = nullptr;
    QPushButton* btnScriptFont = nullptr;
    QComboBox* cbxMenuStyle = nullptr;
    QComboBox* cbxMenuAnimation = nullptr;

    // Dialogs.
    QCheckBox* chkPromptSuffixReplace = nullptr;
    QCheckBox* chkAdvancedFileDialog = nullptr;

    // Dictionary: American include, British include, American exclude,
    // British exclude.
    QRadioButton* rbAmerican = nullptr;
    QRadioButton* rbBritish = nullptr;
    std::array<TWordListRow, 4> wordLists;
    // Any installed dictionary instead of the two English ones, and the
    // editor's underlining of unknown words.
    QComboBox* cbxSpellLanguage = nullptr;
    QCheckBox* chkSpellAsYouType = nullptr;

    // File System.
    QTabWidget* tabFileSystem = nullptr;
    QLineEdit* edtErrorPath = nullptr;
    QPushButton* btnErrorPath = nullptr;
    QCheckBox* chkCloseFiles = nullptr;
    QLabel* lblDataFile = nullptr;
    QPushButton* btnMoveDataFile = nullptr;
    QCheckBox* chkNetworkMode = nullptr;
    QCheckBox* chkAutoSync = nullptr;
    QLabel* lblSyncEvery = nullptr;
    QLineEdit* edtMinutes = nullptr;
    QLabel* lblMinutes = nullptr;
    TPrefsHeading hdgNetworkedUsers;
    QCheckBox* chkAllUsers = nullptr;
    QCheckBox* chkBackupOnStart = nullptr;
    QCheckBox* chkBackupOnEditorOpen = nullptr;
    QCheckBox* chkBackupOnEditorClose = nullptr;
    QCheckBox* chkBackupMessage = nullptr;
    QLineEdit* edtBackupCount = nullptr;
    QComboBox* cbxBackupLocation = nullptr;
    QLabel* lblBackupPath = nullptr;
    QLineEdit* edtBackupPath = nullptr;
    QPushButton* btnBackupPath = nullptr;

    // Playback.
    QTabWidget* tabPlayback = nullptr;
    QRadioButton* rbPrefix = nullptr;
    QRadioButton* rbSuffix = nullptr;
    QLabel* lblPrefix = nullptr;
    QLineEdit* edtPrefix = nullptr;
    QCheckBox* chkPunctuation = nullptr;
    QLineEdit* edtPunctuation = nullptr;
    QCheckBox* chkRetype = nullptr;
    QCheckBox* chkSolitary = nullptr;
    QLabel* lblSeparators = nullptr;
    QLineEdit* edtSeparators = nullptr;
    std::array<QRadioButton*, 3> rbCase{};
    QCheckBox* chkNoLowercase = nullptr;
    QCheckBox* chkNoRemove = nullptr;
    QCheckBox* chkCapsOff = nullptr;
    QComboBox* cbxExecution = nullptr;
    QCheckBox* chkUseHint = nullptr;
    std::array<QRadioButton*, 9> rbHintPosition{};
    std::array<QRadioButton*, 3> rbTextMethod{};
    QLineEdit* edtTextDelay = nullptr;
    QCheckBox* chkDelayAfterKeyUp = nullptr;
    QCheckBox* chkHighSpeedTimer = nullptr;
    QLineEdit* edtClipboardDelay = nullptr;
    QLineEdit* edtBeforeBackspace = nullptr;
    QLineEdit* edtBetweenBackspace = nullptr;
    QLineEdit* edtAfterBackspace = nullptr;

    // Startup.
    QCheckBox* chkShowEditor = nullptr;
    TPrefsHeading hdgWindowsStartup;
    QCheckBox* chkRunAtStartup = nullptr;
    QCheckBox* chkStartDelay = nullptr;
    QLineEdit* edtStartDelay = nullptr;
    QLabel* lblSeconds = nullptr;
    QLabel* lblParameters = nullptr;
    QLineEdit* edtParameters = nullptr;

private:
    // Page builders (TfrmPrefsPages.cpp, TfrmPrefsPlayback.cpp).
    QWidget* BuildActivationPage();
    QWidget* BuildAppearancePage();
    QWidget* BuildDialogsPage();
    QWidget* BuildDictionaryPage();
    QWidget* BuildFileSystemPage();
    QWidget* BuildFilePathsTab();
    QWidget* BuildNetworkTab();
    QWidget* BuildBackupTab();
    QWidget* BuildPlaybackPage();
    QWidget* BuildGeneralTab();
    QWidget* BuildHintTab();
    QWidget* BuildDelaysTab();
    QWidget* BuildStartupPage();
    TPrefsHeading MakeHeading(const QString& text, QWidget* parent);
    void ConnectRules();

    // Buttons inside the pages.
    void ChangeFont(TPrefsFont& font, QLabel* sample);
    void BrowseWordList(TWordListRow& row);
    // The row's path as it will be stored: trimmed, and the file of that name
    // in the program's folder when empty.
    std::string WordListPath(const TWordListRow& row) const;
    void BrowseFolder(QLineEdit* edit, const std::string& title);
    void MoveDataFile();
    void ShowFontSample(const TPrefsFont& font, QLabel* sample);

    // SaveControls' steps.
    bool NumbersValid();
    void CopyActivation();
    void CopyDictionary();
    void CopyOthers();
    void SaveStartup();
    void SaveDefaultsForAllUsers();
    void Apply();
    // The catalogue's default of a text setting (paths with their folders).
    std::string DefaultText(const std::string& name) const;
    bool OnPortableDrive() const;

    TPrefsContext ctx_;
    TPrefsFont explorerFont_;
    TPrefsFont scriptFont_;
    QVBoxLayout* dictionaryLayout_ = nullptr;
    // The word-list paths and the startup values as last loaded or saved.
    std::array<std::string, 4> wordListPaths_;
    bool startDelayUsed_ = false;
    int startDelay_ = 0;
    std::string startParameters_;
    bool startupEntry_ = false;
    // The hot key as stored, kept while the box shows the same key.
    std::string hotKeyText_;
};

} // namespace tavlets::ui

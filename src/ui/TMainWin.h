#pragma once
// The main window: the tree of open files and their categories on the left,
// the tavlets of the selected category on the right, a menu bar, the "Main
// Toolbar" and a status bar with the current file. Every command that changes
// tavlets or the set of open files starts here; the data work is the
// database's.

#include "TCategoryTreeView.h"
#include "TEnablement.h"
#include "TListFind.h"
#include "TTavletListModel.h"
#include "TTavletListView.h"
#include "TTransferContext.h"

#include "common/TMemRecArray.h"
#include "common/UserPrompt.h"
#include "config/TConfigManager.h"
#include "store/DatabaseSettings.h"
#include "store/TDatabase.h"
#include "store/TNetworkGuard.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavlets::config {
class TConfigFile;
}

namespace tavlets::ui {

// The commands of the menus and the toolbar.
enum class MainCommand {
    NewFile,
    OpenFile,
    Reopen,
    CloseFile,
    Backup,
    Restore,
    Import,
    Export,
    PrintList,
    PrinterFont,
    Hide,
    Terminate,
    Add,
    Edit,
    Delete,
    Enable,
    Find,
    FindNext,
    NewCategory,
    RenameCategory,
    DeleteCategory,
    BugReporter,
    Preferences,
    RestoreHooks,
    RestoreAssociations,
    RestoreDefaults,
    ImportConfiguration,
    ExportConfiguration,
    HelpContents,
    QuickStart,
    Tutorial,
    OnlineSupport,
    CheckUpdate,
    About
};

// Around every change of tavlets when several programs share a file: the
// check may stop the edit, the notice counts finished edits.
using TNetworkGuard = store::TNetworkGuard;

struct TMainWinContext {
    store::TDatabase& Database;
    store::DatabaseSettings& DatabaseSettings;
    config::TConfigManager& Config;
    UserPrompt& Prompt;
    bool BrowseMode = false;
    bool BrowseAllMode = false;
    std::string ProgramVersion; // the running version, for the toolbar layout check
    TNetworkGuard* Network = nullptr;
};

// Where a chosen file goes: its full path, and whether every open file is
// closed first.
struct TFileChoice {
    std::string Path;
    bool CloseAll = false;
};

class TMainWin : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainWin(TMainWinContext context, QWidget* parent = nullptr);
    ~TMainWin() override;

    // The editor's ways in: a new tavlet in a category, an existing tavlet by
    // id. Add and Edit stay disabled until they are set.
    void SetEditor(std::function<void(std::int32_t categoryId)> openNew,
                   std::function<void(std::int32_t recordId)> openTavlet);
    // The tree's selection now names another file or category.
    void CategoryNodeSelected(int fileIndex, std::int32_t stateIndex);

    // Enablement, caption, status bar and colours from the current state.
    void EnableDisable();
    void RefreshView(bool rebuildTree);
    void LoadTavletList();
    void SelectByRecordId(std::int32_t id);

    // Tavlet commands.
    void AddTavlet();
    void EditTavlet();
    void DeleteSelected(bool fromMenu);
    void ToggleEnabled();
    void SortByColumn(int column);
    // The find dialog in main mode; each of its searches runs SetFindText.
    void ShowFind();
    void SetFindText(const std::string& text, bool matchCase);
    // False when the end of the list was reached without a match.
    bool FindNext();

    // File commands.
    void NewFile();
    void OpenFile();
    void Reopen(const std::string& path);
    void CloseFile();
    void FillReopenMenu();
    // Backs up every open file (the Backup command), or the current one (the
    // editor opening or closing: skipped while another program holds it).
    void BackupAllFiles(bool atStart);
    bool BackupCurrentFile();
    // Puts a chosen backup in place of the current file.
    void RestoreFile();
    // Chooses a tavlet file to create or open; nothing when cancelled.
    std::optional<TFileChoice> ChooseTavletFile(bool create);

    // Import into the current file: a text file in one of the text import
    // dialog's modes, or chosen tavlets of another tavlet file.
    void ImportText(int mode);
    void ImportTavletFile();
    // Export of the current file: as tagged text or the readable listing, or
    // chosen tavlets into a new tavlet file.
    void ExportText(bool listing);
    void ExportTavletFile();
    // The print dialog, then the list printed; the list in a preview.
    void PrintList();
    void PrintPreview();
    // The current file's list printed on device; an error is shown (false).
    bool PrintListTo(QPagedPaintDevice& device);
    // The font dialog for the printer font, stored on OK.
    void ChoosePrinterFont();

    // Positions, column widths, tree width and toolbar layout (on close and
    // before a configuration export).
    void SaveOnClose();
    void SavePositions();
    void SaveToolbarLayout();
    void LoadToolbarLayout();
    void RestorePositions();
    // At the default width (a first run, or after the positions were
    // restored), the tree pane is widened until the names it shows fit, up
    // to half the window; a width the user chose stays.
    void FitTreePane();
    void RestoreToolbarsAndPositions();

    // The configuration file: every setting written to a file the user
    // chooses, or read from one (then the program reloads its settings and
    // files).
    void ImportConfiguration();
    void ExportConfiguration();
    // Starts the defaults tool from the program folder with this window's id,
    // or says that it is missing.
    void RestoreDefaults();
    // Starts the bug reporter to be configured (the name and e-mail address
    // put into reports), or says that it is missing.
    void ConfigureBugReporter();
    // The Preferences dialog; the settings are read again and applied after
    // each OK or Apply (ReloadRequested(1)).
    void DoPreferences();
    // Moves the current data file into the folder and opens it from there
    // (from where it was when the move fails); true when it moved.
    bool MoveCurrentFile(const std::string& folder);
    // Makes tavlet files open with this program again, after asking. Has no
    // effect while the preferences live beside the program (a portable drive
    // or files), as the command's enabled state shows.
    void RestoreAssociations();
    // At start: asks once whether tavlet files should open with this program.
    void AssociationAtStart();

    // The settings the window shows itself with: the list and tree font,
    // the colours, "Stay On Top" (a shown window stays shown) and the shared-
    // file timer. At start and after the settings were read again.
    void ApplySettings();

    // Help commands: the help at its contents, the quick start guide, the
    // tutorial, the About box, and the maker's support and update pages.
    void HelpContents();
    void QuickStart();
    void Tutorial();
    void About();
    void OnlineSupport();
    void CheckUpdate();
    // At start: the quick start guide, once, while "Quick Start Guide" is on.
    void QuickStartAtStart();
    // The tray menu's help captions run the same commands; false for others.
    bool RunTrayHelpCommand(const QString& caption);
    // How a web page is opened; by default the desktop's browser.
    void SetWebOpener(std::function<void(const std::string& url)> opener);

    // The window's state.
    const TMemRecArray& ViewRecords() const { return viewRecords_; }
    bool FileWritable() const { return fileWritable_; }
    // Whether a backup of the files is running now.
    bool BackupRunning() const { return backupRunning_; }
    const TEnablement& Enablement() const { return enablement_; }
    TViewLook Look() const { return look_; }
    QAction* Action(MainCommand command) const;
    QMenu* ReopenMenu() const { return reopenMenu_; }
    QMenu* ImportMenu() const { return importMenu_; }
    QMenu* ExportMenu() const { return exportMenu_; }
    QAction* PrintPreviewAction() const { return printPreview_; }
    // The list's pop-up menu (right button): Add, Edit, Enable, Delete.
    QMenu* ListMenu() const { return listMenu_; }
    QToolBar* MainToolbar() const { return toolbar_; }
    TTavletListView* List() const { return list_; }
    TTavletListModel* Model() const { return model_; }
    QSplitter* Splitter() const { return splitter_; }
    TCategoryTreeView* Tree() const { return tree_; }
    QString StatusText() const { return statusLabel_->text(); }
    QColor StatusColour() const;
    std::string CurrentFile() const;
    std::int32_t CurrentCategory() const;
    // The printers counted at start; an error (-1) counts as none.
    void SetPrinterCount(int printers);
    // Set while the program closes: list handlers return at once and the
    // refresh timer stops.
    void SetClosing(bool closing);
    // Whether a command of the window is under way (the editor, the About
    // box, Find, a file or configuration command, a question of its own):
    // the window is not to be hidden meanwhile.
    bool KeepsShown() const { return activities_ > 0; }
    // Puts every open file that exists on the recently used list, saves the
    // list and fills the Reopen menu again (at start and after the files
    // were opened again).
    void ListOpenFilesAsRecent();

    // Shared files: the one-minute refresh timer runs while "Network Mode"
    // and "Auto Sync" are both on (at start and after the settings change).
    void ApplyNetworkSettings();
    // One tick of that timer. Every "Minutes" ticks the current file is read
    // again when another program changed it, the list is rebuilt and the row
    // that had the focus (by position) gets it again. True when it refreshed.
    bool SyncTick();
    const QTimer& SyncTimer() const { return syncTimer_; }

signals:
    void HideRequested();
    void TerminateRequested();
    void RestoreHooksRequested();
    // The set of open files or their tavlets changed (the engine reloads).
    void FilesChanged();
    // The settings are to be read again: 2 after a configuration import (the
    // files are opened again as well).
    void ReloadRequested(int wParam);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolbar();
    void BuildPanels();
    QAction* MakeAction(MainCommand command, const QString& caption, const QString& name,
                        const QKeySequence& shortcut = {});
    void MarkComing(MainCommand command, const QString& what);
    void ConnectCommands();
    void ConnectHelpCommands();
    void ConnectTransferCommands();
    TTransferContext TransferContext();
    void ApplyLook();
    void UpdateEnableCaption();
    void SetCurrent(const std::string& file, std::int32_t category);
    void OpenChosen(const TFileChoice& choice);
    void AfterFilesChanged(const std::string& chosen);
    void SyncOpenFiles();
    // Turns "Network Mode" on when the current file lies on a network drive.
    void DetectNetworkDrive();
    void SaveFileSettings();
    bool Editable() const;
    config::TConfigFile ConfigurationFile();
    // The selected rows' tavlets, in row order, as the list shows them now.
    struct RowTavlet {
        std::int32_t Id = -1;
        bool Enabled = false;
    };
    std::vector<RowTavlet> SelectedTavlets() const;
    void RereadFile(const std::string& path);
    void ShowListMenu(const QPoint& globalPos);
    QMimeData* MakeDragData() const;

    TMainWinContext ctx_;
    TMemRecArray viewRecords_;
    TTavletListModel* model_ = nullptr;
    TTavletListView* list_ = nullptr;
    QSplitter* splitter_ = nullptr;
    TCategoryTreeView* tree_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QMenu* reopenMenu_ = nullptr;
    QMenu* listMenu_ = nullptr;
    QToolButton* openButton_ = nullptr;
    QMenu* importMenu_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    std::vector<QAction*> importActions_; // in the menu's order
    std::vector<QAction*> exportActions_;
    QAction* printPreview_ = nullptr;
    QTimer resizeTimer_;
    QTimer syncTimer_;
    int syncMinutes_ = 0; // ticks since the last refresh
    std::map<MainCommand, QAction*> actions_;
    std::map<MainCommand, QString> coming_; // commands whose part is not there yet

    std::function<void(std::int32_t)> openNew_;
    std::function<void(std::int32_t)> openTavlet_;
    std::function<void(const std::string&)> webOpener_;

    bool fileWritable_ = false;
    bool writableTested_ = false;
    std::string testedPath_;
    std::string writableError_;
    TEnablement enablement_;
    TViewLook look_ = TViewLook::Normal;
    int printers_ = 0;
    bool closing_ = false;
    bool backupRunning_ = false; // a second run asked for meanwhile is dropped
    int activities_ = 0;         // commands under way
    TListFind listFind_;
    // How the current file's rows were last sorted here.
    struct SortedState {
        const store::TDataFile* File = nullptr;
        std::uint64_t Generation = 0;
        int Method = -1;
        bool Ascend = true;
        bool operator==(const SortedState&) const = default;
    };
    SortedState sorted_;
};

} // namespace tavlets::ui

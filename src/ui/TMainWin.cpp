// The main window's construction, its commands and their enablement.

#include "TMainWin.h"

#include "AssociationAtStart.h"
#include "QtFormWindow.h"
#include "RecentFiles.h"
#include "SettingColour.h"
#include "TToolbarStore.h"
#include "TavletRowText.h"

#include "common/TCodePage.h"
#include "config/SettingsCatalogue.h"
#include "engine/IcuFormatSettings.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlets::ui {

namespace {

const char* const kProgramName = "Tavlets";
constexpr int kDefaultColumnWidths[ListColumnCount] = {30, 80, 300, 60, 100, 75, 75};

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TMainWin::TMainWin(TMainWinContext context, QWidget* parent) : QMainWindow(parent), ctx_(context) {
    setObjectName(QStringLiteral("MainWin"));
    setWindowTitle(QString::fromUtf8(kProgramName));
    resize(692, 429);

    model_ = new TTavletListModel(viewRecords_,
                                  engine::IcuFormatSettings(engine::SystemLocaleName()), this);

    tree_ = new TCategoryTreeView(ctx_.Database, ctx_.DatabaseSettings, ctx_.Prompt, this);
    BuildActions();
    BuildMenus();
    BuildToolbar();
    BuildPanels();
    ConnectCommands();

    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(125);
    connect(&resizeTimer_, &QTimer::timeout, this, [this] {
        statusBar()->update();
        list_->viewport()->update();
    });

    RestorePositions();
    LoadToolbarLayout();

    connect(&syncTimer_, &QTimer::timeout, this, [this] { SyncTick(); });
    ApplySettings();
    RefreshView(true);
    FitTreePane();
    FillReopenMenu();
    EnableDisable();
    DetectNetworkDrive();
}

void TMainWin::ApplySettings() {
    // The list and the tree take the "Explorer Font".
    const config::TConfigManager& c = ctx_.Config;
    QFont font(Utf8(c.Text("Explorer Font")));
    const int size = c.Integer("Explorer Font Size");
    if (size > 0) {
        font.setPointSize(size);
    }
    font.setBold(c.Boolean("Explorer Font Bold"));
    font.setUnderline(c.Boolean("Explorer Font Underline"));
    font.setItalic(c.Boolean("Explorer Font Italic"));
    font.setStrikeOut(c.Boolean("Explorer Font Strikeout"));
    model_->SetFont(font);
    tree_->setFont(font);
    model_->SetLetters(c.Suffixes());
    ApplyLook();
    // Qt gives a window a new native window to change this flag, hidden: a
    // window that was shown is shown again.
    const bool onTop = c.Boolean("Stay On Top");
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (shown) {
            show();
        }
    }
    ApplyNetworkSettings();
}

void TMainWin::SetPrinterCount(int printers) {
    printers_ = std::max(0, printers);
    EnableDisable();
}

TMainWin::~TMainWin() = default;

QAction* TMainWin::MakeAction(MainCommand command, const QString& caption, const QString& name,
                              const QKeySequence& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    QString hint = caption;
    hint.remove(QLatin1Char('&'));
    if (hint.endsWith(QStringLiteral("..."))) {
        hint.chop(3);
    }
    action->setToolTip(hint);
    actions_[command] = action;
    return action;
}

void TMainWin::MarkComing(MainCommand command, const QString& what) {
    coming_[command] = what;
    QAction* action = actions_.at(command);
    action->setEnabled(false);
    action->setToolTip(what + QStringLiteral(" is coming in a later version."));
}

QAction* TMainWin::Action(MainCommand command) const {
    const auto found = actions_.find(command);
    return found != actions_.end() ? found->second : nullptr;
}

void TMainWin::BuildActions() {
    using C = MainCommand;
    MakeAction(C::NewFile, QStringLiteral("&New File"), QStringLiteral("dxTbrNewFile"));
    MakeAction(C::OpenFile, QStringLiteral("&Open File..."), QStringLiteral("dxOpenFile"),
               QKeySequence(QStringLiteral("Ctrl+O")));
    MakeAction(C::Reopen, QStringLiteral("&Reopen"), QStringLiteral("dxReopen1"));
    MakeAction(C::CloseFile, QStringLiteral("&Close File"), QStringLiteral("dxCloseFile"));
    MakeAction(C::Backup, QStringLiteral("&Backup"), QStringLiteral("dxFileBackup"));
    MakeAction(C::Restore, QStringLiteral("Re&store..."), QStringLiteral("dxFileRestore"));
    MakeAction(C::Import, QStringLiteral("&Import"), QStringLiteral("dxImport"));
    MakeAction(C::Export, QStringLiteral("&Export"), QStringLiteral("dxExport"));
    MakeAction(C::PrintList, QStringLiteral("&Print Tavlet List..."), QStringLiteral("dxPrintList"),
               QKeySequence(QStringLiteral("Ctrl+P")));
    MakeAction(C::PrinterFont, QStringLiteral("Printer &Font..."),
               QStringLiteral("dxFilePrintFont"));
    MakeAction(C::Hide, QStringLiteral("&Hide"), QStringLiteral("dxFileHide"),
               QKeySequence(QStringLiteral("Ctrl+H")));
    MakeAction(C::Terminate, QStringLiteral("T&erminate Tavlets"), QStringLiteral("dxFileExit"),
               QKeySequence(QStringLiteral("Alt+F4")));
    MakeAction(C::Add, QStringLiteral("&Add Tavlet..."), QStringLiteral("dxSHAdd"),
               QKeySequence(QStringLiteral("Ctrl+A")));
    MakeAction(C::Edit, QStringLiteral("&Edit Tavlet..."), QStringLiteral("lvwKeysDbl"),
               QKeySequence(QStringLiteral("Ctrl+E")));
    MakeAction(C::Delete, QStringLiteral("&Delete Tavlet"), QStringLiteral("dxSHRemove"),
               QKeySequence(QStringLiteral("Ctrl+R")));
    MakeAction(C::Enable, QStringLiteral("Disable &Tavlet"), QStringLiteral("dxSHActivate"),
               QKeySequence(QStringLiteral("Ctrl+D")));
    MakeAction(C::Find, QStringLiteral("&Find..."), QStringLiteral("dxSHFind"),
               QKeySequence(QStringLiteral("Ctrl+F")));
    MakeAction(C::FindNext, QStringLiteral("Find &Next..."), QStringLiteral("dxSHFindNext"),
               QKeySequence(QStringLiteral("F3")));
    // The category commands are the tree's own.
    actions_[C::NewCategory] = tree_->NewCategoryAction();
    actions_[C::RenameCategory] = tree_->RenameCategoryAction();
    actions_[C::DeleteCategory] = tree_->DeleteCategoryAction();
    for (MainCommand c : {C::NewCategory, C::RenameCategory, C::DeleteCategory}) {
        actions_[c]->setToolTip(actions_[c]->text().remove(QLatin1Char('&')));
    }
    MakeAction(C::BugReporter, QStringLiteral("Configure &Bug Reporter..."),
               QStringLiteral("dxBugReporter"));
    MakeAction(C::Preferences, QStringLiteral("&Preferences"),
               QStringLiteral("dxOptionsPreferences"));
    MakeAction(C::RestoreHooks, QStringLiteral("&Restore Keyboard Hooks"),
               QStringLiteral("dxToolsHooks"));
    MakeAction(C::RestoreAssociations, QStringLiteral("Restore &File Associations"),
               QStringLiteral("dxToolsAssoc"));
    MakeAction(C::RestoreDefaults, QStringLiteral("Restore Program &Defaults..."),
               QStringLiteral("dxToolsDefaults"));
    MakeAction(C::ImportConfiguration, QStringLiteral("&Import Program Configuration..."),
               QStringLiteral("dxToolsImport"));
    MakeAction(C::ExportConfiguration, QStringLiteral("E&xport Program Configuration..."),
               QStringLiteral("dxToolsExport"));
    MakeAction(C::HelpContents, QStringLiteral("Tavlets &Help..."),
               QStringLiteral("dxHelpContents"));
    MakeAction(C::QuickStart, QStringLiteral("&Quick Start Guide..."), QStringLiteral("dxQStart"));
    MakeAction(C::Tutorial, QStringLiteral("&Tutorial..."), QStringLiteral("dxHelpTutorial"));
    MakeAction(C::OnlineSupport, QStringLiteral("Online &Support"), QStringLiteral("dxWebSupport"));
    MakeAction(C::CheckUpdate, QStringLiteral("&Check for Update"), QStringLiteral("dxWebUpdate"));
    MakeAction(C::About, QStringLiteral("&About..."), QStringLiteral("dxHelpAbout"));
    for (auto& [command, action] : actions_) {
        action->setShortcutContext(Qt::WindowShortcut);
    }

    MarkComing(C::Add, QStringLiteral("The tavlet editor"));
    MarkComing(C::Edit, QStringLiteral("The tavlet editor"));
    actions_.at(C::FindNext)->setEnabled(false); // until the first Find
}

void TMainWin::BuildMenus() {
    using C = MainCommand;
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(Action(C::NewFile));
    file->addAction(Action(C::OpenFile));
    reopenMenu_ = new QMenu(QStringLiteral("&Reopen"), this);
    reopenMenu_->setObjectName(QStringLiteral("dxReopen"));
    Action(C::Reopen)->setMenu(reopenMenu_);
    file->addAction(Action(C::Reopen));
    file->addAction(Action(C::CloseFile));
    file->addSeparator();
    file->addAction(Action(C::Backup));
    file->addAction(Action(C::Restore));
    file->addSeparator();
    importMenu_ = new QMenu(QStringLiteral("&Import"), this);
    importMenu_->setObjectName(QStringLiteral("dxImportMenu"));
    const std::pair<const char*, const char*> imports[] = {
        {"Import &CSV File...", "dxImportCSV"},
        {"Import &ASCII Delimited File...", "dxImportASCII"},
        {"Import &Text File...", "dxImportText"},
        {"Import &Tavlets File...", "dxSImport"},
        {"Import Word &AutoCorrect File...", "dxImportAutoCorrect"},
        {"Import from &Other Text Expander...", "dxImportOther"}};
    for (const auto& [caption, name] : imports) {
        QAction* action = importMenu_->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(name));
        importActions_.push_back(action);
    }
    Action(C::Import)->setMenu(importMenu_);
    file->addAction(Action(C::Import));
    exportMenu_ = new QMenu(QStringLiteral("&Export"), this);
    exportMenu_->setObjectName(QStringLiteral("dxExportMenu"));
    const std::pair<const char*, const char*> exports[] = {
        {"Export &Text File...", "dxExportText"},
        {"Export &Tavlets File...", "dxExpSFile"},
        {"&Output Tavlet List...", "dxExportOutput"}};
    for (const auto& [caption, name] : exports) {
        QAction* action = exportMenu_->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(name));
        exportActions_.push_back(action);
    }
    Action(C::Export)->setMenu(exportMenu_);
    file->addAction(Action(C::Export));
    file->addSeparator();
    file->addAction(Action(C::PrintList));
    printPreview_ = file->addAction(QStringLiteral("Print Pre&view..."));
    printPreview_->setObjectName(QStringLiteral("dxPrintPreview"));
    file->addAction(Action(C::PrinterFont));
    file->addSeparator();
    file->addAction(Action(C::Hide));
    file->addAction(Action(C::Terminate));

    QMenu* tavlets = bar->addMenu(QStringLiteral("&Tavlets"));
    tavlets->addAction(Action(C::Add));
    tavlets->addAction(Action(C::Edit));
    tavlets->addAction(Action(C::Delete));
    tavlets->addAction(Action(C::Enable));
    tavlets->addSeparator();
    tavlets->addAction(Action(C::Find));
    tavlets->addAction(Action(C::FindNext));

    QMenu* category = bar->addMenu(QStringLiteral("&Category"));
    category->addAction(Action(C::NewCategory));
    category->addAction(Action(C::RenameCategory));
    category->addAction(Action(C::DeleteCategory));

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->addAction(Action(C::BugReporter));
    options->addAction(Action(C::Preferences));

    QMenu* tools = bar->addMenu(QStringLiteral("T&ools"));
    tools->addAction(Action(C::RestoreHooks));
    tools->addAction(Action(C::RestoreAssociations));
    tools->addAction(Action(C::RestoreDefaults));
    tools->addSeparator();
    tools->addAction(Action(C::ImportConfiguration));
    tools->addAction(Action(C::ExportConfiguration));
    // The configuration file is not offered on a portable installation.
    const bool portable = ctx_.Config.PrefLocation() == config::plOnUSB;
    Action(C::ImportConfiguration)->setVisible(!portable);
    Action(C::ExportConfiguration)->setVisible(!portable);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(Action(C::HelpContents));
    help->addAction(Action(C::QuickStart));
    help->addAction(Action(C::Tutorial));
    help->addSeparator();
    help->addAction(Action(C::OnlineSupport));
    help->addAction(Action(C::CheckUpdate));
    help->addSeparator();
    help->addAction(Action(C::About));
}

void TMainWin::BuildToolbar() {
    using C = MainCommand;
    toolbar_ = addToolBar(QStringLiteral("Main Toolbar"));
    toolbar_->setObjectName(QStringLiteral("Main Toolbar"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_->addAction(Action(C::NewFile));
    openButton_ = new QToolButton(toolbar_);
    openButton_->setObjectName(QStringLiteral("dxTbrOpenFile"));
    openButton_->setDefaultAction(Action(C::OpenFile));
    openButton_->setMenu(reopenMenu_);
    openButton_->setPopupMode(QToolButton::MenuButtonPopup);
    toolbar_->addWidget(openButton_);
    toolbar_->addSeparator();
    toolbar_->addAction(Action(C::PrintList));
    toolbar_->addSeparator();
    toolbar_->addAction(Action(C::Add));
    toolbar_->addAction(Action(C::Edit));
    toolbar_->addAction(Action(C::Delete));
    toolbar_->addAction(Action(C::Enable));
    toolbar_->addSeparator();
    toolbar_->addAction(Action(C::NewCategory));
    toolbar_->addAction(Action(C::DeleteCategory));
}

void TMainWin::BuildPanels() {
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splitter"));
    splitter_->setChildrenCollapsible(false);
    tree_->setParent(splitter_);
    tree_->setMinimumWidth(1);
    tree_->SetCloseFileAction(Action(MainCommand::CloseFile));
    list_ = new TTavletListView(splitter_);
    list_->SetTavletModel(model_);
    list_->MakeDragData = [this] { return MakeDragData(); };
    listMenu_ = new QMenu(this);
    listMenu_->setObjectName(QStringLiteral("dxListPopup"));
    for (MainCommand c :
         {MainCommand::Add, MainCommand::Edit, MainCommand::Enable, MainCommand::Delete}) {
        listMenu_->addAction(Action(c));
    }
    splitter_->addWidget(tree_);
    splitter_->addWidget(list_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    setCentralWidget(splitter_);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("dxSbrMain"));
    statusBar()->addWidget(statusLabel_, 1);
}

void TMainWin::SetEditor(std::function<void(std::int32_t)> openNew,
                         std::function<void(std::int32_t)> openTavlet) {
    openNew_ = std::move(openNew);
    openTavlet_ = std::move(openTavlet);
    for (MainCommand c : {MainCommand::Add, MainCommand::Edit}) {
        coming_.erase(c);
        QString hint = Action(c)->text().remove(QLatin1Char('&'));
        hint.chop(3);
        Action(c)->setToolTip(hint);
    }
    EnableDisable();
}

void TMainWin::ConnectCommands() {
    using C = MainCommand;
    connect(Action(C::NewFile), &QAction::triggered, this, &TMainWin::NewFile);
    connect(Action(C::OpenFile), &QAction::triggered, this, &TMainWin::OpenFile);
    connect(Action(C::CloseFile), &QAction::triggered, this, &TMainWin::CloseFile);
    connect(Action(C::Backup), &QAction::triggered, this, [this] { BackupAllFiles(false); });
    connect(Action(C::Restore), &QAction::triggered, this, &TMainWin::RestoreFile);
    connect(Action(C::Hide), &QAction::triggered, this, &TMainWin::HideRequested);
    connect(Action(C::Terminate), &QAction::triggered, this, &TMainWin::TerminateRequested);
    connect(Action(C::RestoreHooks), &QAction::triggered, this, &TMainWin::RestoreHooksRequested);
    connect(Action(C::Add), &QAction::triggered, this, &TMainWin::AddTavlet);
    connect(Action(C::Edit), &QAction::triggered, this, &TMainWin::EditTavlet);
    connect(Action(C::Delete), &QAction::triggered, this, [this] { DeleteSelected(true); });
    connect(Action(C::Enable), &QAction::triggered, this, &TMainWin::ToggleEnabled);
    connect(Action(C::Find), &QAction::triggered, this, &TMainWin::ShowFind);
    connect(Action(C::FindNext), &QAction::triggered, this, [this] { FindNext(); });
    connect(Action(C::ImportConfiguration), &QAction::triggered, this,
            &TMainWin::ImportConfiguration);
    connect(Action(C::ExportConfiguration), &QAction::triggered, this,
            &TMainWin::ExportConfiguration);
    connect(Action(C::RestoreDefaults), &QAction::triggered, this, &TMainWin::RestoreDefaults);
    connect(Action(C::BugReporter), &QAction::triggered, this, &TMainWin::ConfigureBugReporter);
    connect(Action(C::Preferences), &QAction::triggered, this, &TMainWin::DoPreferences);
    connect(Action(C::RestoreAssociations), &QAction::triggered, this,
            &TMainWin::RestoreAssociations);
    ConnectHelpCommands();
    ConnectTransferCommands();

    connect(tree_, &TCategoryTreeView::CurrentChanged, this, &TMainWin::CategoryNodeSelected);
    connect(tree_, &TCategoryTreeView::TavletsChanged, this, [this](int fileIndex) {
        if (fileIndex >= 0 && fileIndex < ctx_.Database.FileCount() &&
            AnsiCodePage().SameText(ctx_.Database.File(fileIndex).FileName(), CurrentFile())) {
            RefreshView(false);
        }
        emit FilesChanged();
    });
    connect(list_, &TTavletListView::DeletePressed, this, [this] {
        if (!ctx_.BrowseMode && !ctx_.BrowseAllMode) {
            DeleteSelected(false);
        }
    });
    connect(list_, &TTavletListView::EnterPressed, this, &TMainWin::EditTavlet);
    connect(list_, &TTavletListView::DoubleClicked, this, &TMainWin::EditTavlet);
    connect(list_, &TTavletListView::ContextMenuAt, this, &TMainWin::ShowListMenu);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TMainWin::SortByColumn);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (closing_) {
            return;
        }
        UpdateEnableCaption();
        resizeTimer_.start();
        EnableDisable();
    });
}

void TMainWin::ShowListMenu(const QPoint& globalPos) {
    // Not modal: the chosen command runs from the menu's own action.
    listMenu_->popup(globalPos);
}

std::string TMainWin::CurrentFile() const {
    return ctx_.Config.Text("Current File");
}

std::int32_t TMainWin::CurrentCategory() const {
    return ctx_.Config.Integer("Current Category");
}

bool TMainWin::Editable() const {
    return fileWritable_ && !ctx_.BrowseMode && !ctx_.BrowseAllMode;
}

void TMainWin::EnableDisable() {
    using C = MainCommand;
    config::Globals& globals = ctx_.Config.GetGlobals();
    const std::string current = CurrentFile();
    const std::string tested = AnsiCodePage().LowerCase(globals.ExpandAppExeFolder(current));
    if (!writableTested_ || tested != testedPath_) {
        fileWritable_ = false;
        writableError_.clear();
        if (globals.FileExistsExact(current)) {
            fileWritable_ = globals.CanOpenForWriting(current);
            if (!fileWritable_) {
                writableError_ = globals.LastFileError();
            }
        }
        testedPath_ = tested;
        writableTested_ = true;
    }

    TViewState state;
    state.BrowseMode = ctx_.BrowseMode;
    state.BrowseAllMode = ctx_.BrowseAllMode;
    state.FileWritable = fileWritable_;
    state.OpenFiles = ctx_.Database.FileCount();
    state.SelectedRows = int(list_->SelectedRows().size());
    state.Printers = printers_;
    state.SelectedNode = tree_->SelectedFile() >= 0 ? tree_->SelectedState() : TViewState::NoNode;
    enablement_ = TEnablement::Of(state);
    look_ = LookOf(state);

    const auto set = [this](C command, bool enabled) {
        if (coming_.count(command) == 0) {
            Action(command)->setEnabled(enabled);
        }
    };
    const TEnablement& e = enablement_;
    set(C::NewFile, e.NewFile);
    set(C::OpenFile, e.OpenFile);
    set(C::Reopen, e.OpenFile && !ReopenEntries(ctx_.Config.MruList()).empty());
    set(C::Backup, e.BackupRestore);
    set(C::Restore, e.BackupRestore);
    set(C::Import, e.ImportExport);
    set(C::Export, e.ImportExport);
    set(C::PrintList, e.PrintList);
    set(C::PrinterFont, e.PrinterFont);
    if (printPreview_ != nullptr) {
        printPreview_->setEnabled(e.PrinterFont);
    }
    set(C::Hide, e.Hide);
    set(C::CloseFile, e.CloseFile);
    set(C::Add, e.Add);
    set(C::Edit, e.Edit);
    set(C::Delete, e.DeleteEnable);
    set(C::Enable, e.DeleteEnable);
    set(C::Preferences, e.Preferences);
    set(C::RestoreDefaults, e.Preferences);
    set(C::ImportConfiguration, e.Preferences);
    set(C::RestoreAssociations, AssociationsApply(ctx_.Config.PrefLocation()));
    tree_->SetEditable(Editable()); // the tree enables its own commands
    openButton_->setEnabled(e.OpenFile);

    QString caption = QString::fromUtf8(kProgramName);
    if (ctx_.BrowseMode) {
        caption += QStringLiteral(" (Browse Mode)");
    } else if (ctx_.BrowseAllMode) {
        caption += QStringLiteral(" (Browse All Mode)");
    }
    setWindowTitle(caption);
    statusLabel_->setText(Utf8(current));
    ApplyLook();
}

void TMainWin::ApplyLook() {
    const config::TConfigManager& c = ctx_.Config;
    const char* names[3][4] = {
        {"Filepath Status Bar Read Only Color", "Tavlet Background Read Only Color",
         "Tavlet Enabled Read Only Color", "Tavlet Disabled Read Only Color"},
        {"Filepath Status Bar Browse Mode Color", "Tavlet Background Browse Mode Color",
         "Tavlet Enabled Browse Mode Color", "Tavlet Disabled Browse Mode Color"},
        {"Filepath Status Bar Normal Color", "Tavlet Background Normal Color",
         "Tavlet Enabled Normal Color", "Tavlet Disabled Normal Color"}};
    const auto& keys = names[static_cast<int>(look_)];
    const QPalette base = QApplication::palette();
    QPalette status = statusLabel_->palette();
    status.setColor(QPalette::WindowText, SettingColour(c.Integer(keys[0]), base));
    statusLabel_->setPalette(status);
    QPalette list = list_->palette();
    list.setColor(QPalette::Base, SettingColour(c.Integer(keys[1]), base));
    list_->setPalette(list);
    model_->SetColours(SettingColour(c.Integer(keys[2]), base),
                       SettingColour(c.Integer(keys[3]), base));
}

QColor TMainWin::StatusColour() const {
    return statusLabel_->palette().color(QPalette::WindowText);
}

void TMainWin::UpdateEnableCaption() {
    if (ctx_.BrowseMode || ctx_.BrowseAllMode) {
        return;
    }
    const int row = list_->FocusedRow();
    if (row < 0 || row >= viewRecords_.Count()) {
        return;
    }
    QAction* action = Action(MainCommand::Enable);
    const bool enabled = viewRecords_.Get(row).Enabled != 0;
    action->setText(enabled ? QStringLiteral("Disable &Tavlet") : QStringLiteral("Enable &Tavlet"));
    action->setToolTip(enabled ? QStringLiteral("Disable Tavlet")
                               : QStringLiteral("Enable Tavlet"));
}

void TMainWin::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    resizeTimer_.start();
}

// Positions and layout.

void TMainWin::RestorePositions() {
    const config::TConfigManager& c = ctx_.Config;
    QHeaderView* header = list_->horizontalHeader();
    for (int i = 0; i < ListColumnCount; ++i) {
        const int width = c.Integer("Col " + std::to_string(i + 1));
        header->resizeSection(i, width > 0 ? width : kDefaultColumnWidths[i]);
    }
    const int tree = std::max(1, c.Integer("Categories Width"));
    QtFormWindow form(*this);
    QtScreenLayout screen;
    ctx_.Config.AdjustFormPos(form, screen, "", 0);
    const int total = std::max(splitter_->width(), width());
    splitter_->setSizes({tree, std::max(1, total - tree)});
}

void TMainWin::FitTreePane() {
    const config::SettingDef* setting = config::FindSetting("Categories Width");
    if (setting == nullptr || ctx_.Config.Integer("Categories Width") != setting->intDefault) {
        return;
    }
    const int total = std::max(splitter_->width(), width());
    const int most = std::max(setting->intDefault, total / 2);
    const int tree = std::clamp(tree_->NamesWidth(), setting->intDefault, most);
    if (tree != splitter_->sizes().front()) {
        splitter_->setSizes({tree, std::max(1, total - tree)});
    }
}

void TMainWin::SavePositions() {
    QtFormWindow form(*this);
    QtScreenLayout screen;
    // Storing the place reads the normal bounds of a maximised window by
    // restoring it; the window (still in use before an export) gets its state
    // back.
    const Qt::WindowStates state = windowState();
    ctx_.Config.SaveFormPos(form, screen);
    if (windowState() != state) {
        setWindowState(state);
    }
    config::TConfigManager& c = ctx_.Config;
    QHeaderView* header = list_->horizontalHeader();
    for (int i = 0; i < ListColumnCount; ++i) {
        c.SetInteger("Col " + std::to_string(i + 1), header->sectionSize(i));
    }
    const QList<int> sizes = splitter_->sizes();
    if (!sizes.isEmpty()) {
        c.SetInteger("Categories Width", std::max(1, sizes.front()));
    }
    c.SaveSettings(config::grp::Windows);
}

void TMainWin::SaveToolbarLayout() {
    const QByteArray state = saveState();
    // The layout is read back only by this version or one that knows its form.
    ctx_.Config.WriteVersion(ctx_.ProgramVersion);
    TToolbarStore(ctx_.Config)
        .Save(TToolbarOwner::MainWin, std::string(state.constData(), std::size_t(state.size())));
}

void TMainWin::LoadToolbarLayout() {
    TToolbarStore store(ctx_.Config);
    // The version that ran last (and saved the layouts) is kept, the running
    // one recorded in its place.
    const std::string recorded = ctx_.Config.WriteVersion(ctx_.ProgramVersion);
    if (!ctx_.ProgramVersion.empty()) {
        store.CheckVersion(recorded, ctx_.ProgramVersion);
    }
    if (const auto layout = store.Load(TToolbarOwner::MainWin)) {
        restoreState(QByteArray(layout->data(), qsizetype(layout->size())));
    }
}

void TMainWin::SaveOnClose() {
    SavePositions();
    SaveToolbarLayout();
}

void TMainWin::RestoreToolbarsAndPositions() {
    TToolbarStore store(ctx_.Config);
    store.Delete(TToolbarOwner::MainWin);
    store.Delete(TToolbarOwner::Editor);
    removeToolBar(toolbar_);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    toolbar_->show();
    ctx_.Config.ResetWindowSettings();
    ctx_.Config.LoadSettings(config::grp::Windows);
    resize(692, 429);
    RestorePositions();
    FitTreePane();
}

} // namespace tavlets::ui

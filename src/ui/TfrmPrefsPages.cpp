// The pages Activation, Appearance, Dialogs, Dictionary and File System.

#include "TfrmPrefs.h"

#include "DialogSupport.h"
#include "TCharFilter.h"
#include "THotKeyEdit.h"

#include "config/ConfigTypes.h"
#include "spell/HunspellSpeller.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavlets::ui {

namespace {

// A page of one or more tabs.
QTabWidget* Tabs(QWidget* parent) {
    auto* tabs = new QTabWidget(parent);
    tabs->setDocumentMode(false);
    return tabs;
}

// Wraps one page widget as the only tab of a new tab widget; addTab makes the tab widget the owner
// of the parentless page, so callers can create their page without a parent.
QTabWidget* SingleTab(QWidget* tab, const QString& name, QWidget* parent) {
    QTabWidget* tabs = Tabs(parent);
    tabs->addTab(tab, name);
    return tabs;
}

// Narrow browse button placed next to a path box on the Dictionary and File System pages.
QPushButton* DotsButton(QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setFixedWidth(28);
    // Without this, the button would become the dialog's default while it has focus, and Enter
    // pressed afterwards would open the browser again instead of reaching the dialog's own default
    // button.
    button->setAutoDefault(false);
    return button;
}

// Tooltip shared by the menu style and animation combos and by their labels, all of which are
// shown disabled.
const char* const kNoEffectHere =
    "Menus follow the desktop's style here; this choice is kept for Windows.";

} // namespace

QWidget* TfrmPrefs::BuildActivationPage() {
    auto* tab = new QWidget;
    // Controls that are read again later are stored in members; layouts and plain labels stay
    // local to this method.
    chkUseTray = new QCheckBox(QStringLiteral("Place in System Tray"), tab);
    chkCloseHides = new QCheckBox(QStringLiteral("Close Button Hides or Minimizes"), tab);
    edtHotKey = new THotKeyEdit(tab);
    // The object name lets the hot key box be looked up by name.
    edtHotKey->setObjectName(QStringLiteral("edtHotKey"));
    auto* hotKeyRow = new QHBoxLayout;
    hotKeyRow->addWidget(new QLabel(QStringLiteral("HotKey to enable/disable Tavlets:"), tab));
    hotKeyRow->addWidget(edtHotKey, 1);
    const TPrefsHeading heading = MakeHeading(QStringLiteral("Activation Key"), tab);
    // The button ids below equal the index into this list, so id 0 is "None" and id 6 is the tray
    // icon choice; reordering these strings changes what each id means.
    const char* const keys[] = {"None (Do not hide)",   "Ctrl+Up Arrow",  "Ctrl+Page Up",
                                "Ctrl+Page Down",       "Alt+Left Arrow", "Alt+Right Arrow",
                                "System Tray Icon Only"};
    auto* group = new QButtonGroup(tab);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        rbProgHotKey[std::size_t(i)] = new QRadioButton(QString::fromUtf8(keys[i]), tab);
        group->addButton(rbProgHotKey[std::size_t(i)], i);
        // Row i % 4 and column i / 4 fill the first column top to bottom before starting the
        // second: i = 4 lands at row 0, column 1, so the seven choices form columns of four and
        // three.
        grid->addWidget(rbProgHotKey[std::size_t(i)], i % 4, i / 4);
    }
    lblNoneNote =
        new QLabel(QStringLiteral("Selecting \"None\" will disable the \"Show Editor on Startup\" "
                                  "option since the \"None\" option will cause the editor to "
                                  "always be visible."),
                   tab);
    lblNoneNote->setWordWrap(true);
    chkStayOnTop = new QCheckBox(QStringLiteral("Stay On Top"), tab);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(chkUseTray);
    layout->addWidget(chkCloseHides);
    layout->addLayout(hotKeyRow);
    layout->addWidget(heading.Box);
    layout->addLayout(grid);
    layout->addWidget(lblNoneNote);
    layout->addWidget(chkStayOnTop);
    layout->addStretch(1);
    return SingleTab(tab, QStringLiteral("Activation"), nbkMain);
}

QWidget* TfrmPrefs::BuildAppearancePage() {
    auto* tab = new QWidget;
    lblExplorerFont = new QLabel(tab);
    btnExplorerFont = new QPushButton(QStringLiteral("Change"), tab);
    lblScriptFont = new QLabel(tab);
    btnScriptFont = new QPushButton(QStringLiteral("Change"), tab);
    cbxMenuStyle = new QComboBox(tab);
    cbxMenuStyle->addItems({QStringLiteral("Office 2003"), QStringLiteral("Windows XP"),
                            QStringLiteral("Flat"), QStringLiteral("Enhanced"),
                            QStringLiteral("Standard")});
    cbxMenuAnimation = new QComboBox(tab);
    cbxMenuAnimation->addItems({QStringLiteral("None"), QStringLiteral("Slide"),
                                QStringLiteral("Fade"), QStringLiteral("Unfold"),
                                QStringLiteral("Random")});
    // The combos still get their full item lists; they are shown disabled, with the tooltip giving
    // the reason, instead of being left off the page.
    for (QComboBox* box : {cbxMenuStyle, cbxMenuAnimation}) {
        box->setEnabled(false);
        box->setToolTip(QString::fromUtf8(kNoEffectHere));
    }
    auto* grid = new QGridLayout(tab);
    grid->addWidget(new QLabel(QStringLiteral("Explorer Font:"), tab), 0, 0);
    grid->addWidget(lblExplorerFont, 0, 1);
    grid->addWidget(btnExplorerFont, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Replacement Text Font:"), tab), 1, 0);
    grid->addWidget(lblScriptFont, 1, 1);
    grid->addWidget(btnScriptFont, 1, 2);
    auto* style = new QLabel(QStringLiteral("Style:"), tab);
    auto* animation = new QLabel(QStringLiteral("Animation:"), tab);
    for (QLabel* label : {style, animation}) {
        label->setEnabled(false);
        label->setToolTip(QString::fromUtf8(kNoEffectHere));
    }
    grid->addWidget(style, 2, 0);
    grid->addWidget(cbxMenuStyle, 2, 1);
    grid->addWidget(animation, 3, 0);
    grid->addWidget(cbxMenuAnimation, 3, 1);
    // Column 1 takes any extra width and the empty row 4 takes any extra height, which keeps the
    // controls packed at the top left.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    // Each button passes its own font member and the label that shows it, so one ChangeFont serves
    // both rows.
    connect(btnExplorerFont, &QPushButton::clicked, this,
            [this] { ChangeFont(explorerFont_, lblExplorerFont); });
    connect(btnScriptFont, &QPushButton::clicked, this,
            [this] { ChangeFont(scriptFont_, lblScriptFont); });
    return SingleTab(tab, QStringLiteral("Appearance"), nbkMain);
}

QWidget* TfrmPrefs::BuildDialogsPage() {
    auto* tab = new QWidget;
    chkPromptSuffixReplace = new QCheckBox(
        QStringLiteral("Remind if Suffix Activation is not enabled when using Replace Word"), tab);
    chkAdvancedFileDialog = new QCheckBox(
        QStringLiteral("Ask user to add file or close all files when opening a new file"), tab);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(chkPromptSuffixReplace);
    layout->addWidget(chkAdvancedFileDialog);
    layout->addStretch(1);
    return SingleTab(tab, QStringLiteral("Dialogs"), nbkMain);
}

QWidget* TfrmPrefs::BuildDictionaryPage() {
    auto* tab = new QWidget;
    // Qt makes radio buttons with the same parent exclusive by default, so this pair needs no
    // QButtonGroup.
    rbAmerican = new QRadioButton(QStringLiteral("&American Dictionary"), tab);
    rbBritish = new QRadioButton(QStringLiteral("&British Dictionary"), tab);
    auto* language = new QHBoxLayout;
    language->addWidget(rbAmerican);
    language->addWidget(rbBritish);
    language->addStretch(1);
    // Rows added later go at the end of this column, above the free space.
    auto* outer = new QVBoxLayout(tab);
    dictionaryLayout_ = new QVBoxLayout;
    outer->addLayout(dictionaryLayout_);
    outer->addStretch(1);
    dictionaryLayout_->addLayout(language);
    // The order here must match the index section * 2 + i used below: entries 0 and 1 are the
    // included lists and 2 and 3 the excluded ones, each pair American then British.
    wordLists = {TWordListRow{"American Include", true, true},
                 TWordListRow{"British Include", true, false},
                 TWordListRow{"American Exclude", false, true},
                 TWordListRow{"British Exclude", false, false}};
    for (int section = 0; section < 2; ++section) {
        const TPrefsHeading heading = MakeHeading(section == 0 ? QStringLiteral("Included Words")
                                                               : QStringLiteral("Excluded Words"),
                                                  tab);
        dictionaryLayout_->addWidget(heading.Box);
        auto* grid = new QGridLayout;
        for (int i = 0; i < 2; ++i) {
            // Example: section 1, i = 0 gives index 2, the "American Exclude" entry. The lambdas
            // below keep this reference into wordLists, so the container must keep its elements in
            // place while these buttons exist.
            TWordListRow& row = wordLists[std::size_t(section * 2 + i)];
            row.Label = new QLabel(
                row.American ? QStringLiteral("American:") : QStringLiteral("British:"), tab);
            row.Edit = new QLineEdit(tab);
            // The setting name becomes the object name, so each path box can be found by that
            // name.
            row.Edit->setObjectName(QString::fromUtf8(row.Setting));
            row.Browse = DotsButton(tab);
            row.AddWords = new QPushButton(QStringLiteral("Add Words"), tab);
            row.AddWords->setAutoDefault(false);
            grid->addWidget(row.Label, i, 0);
            grid->addWidget(row.Edit, i, 1);
            grid->addWidget(row.Browse, i, 2);
            grid->addWidget(row.AddWords, i, 3);
            // Browse picks the list file for this row; Add Words opens the editor on the path that
            // WordListPath works out for the same row.
            connect(row.Browse, &QPushButton::clicked, this, [this, &row] { BrowseWordList(row); });
            connect(row.AddWords, &QPushButton::clicked, this,
                    [this, &row] { EditWords(row, WordListPath(row)); });
        }
        grid->setColumnStretch(1, 1);
        dictionaryLayout_->addLayout(grid);
    }
    dictionaryLayout_->addWidget(MakeHeading(QStringLiteral("Other Languages"), tab).Box);
    auto* other = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Check spelling &with:"), tab);
    cbxSpellLanguage = new QComboBox(tab);
    // The buddy lets the &w mnemonic in the label move focus to the combo.
    label->setBuddy(cbxSpellLanguage);
    // This first entry carries an empty string as its data, which sets it apart from the entries
    // below, each carrying its dictionary name as both text and data.
    cbxSpellLanguage->addItem(QStringLiteral("The English dictionary chosen above"), QString());
    platform::FileSystem& files = ctx_.Config.GetGlobals().Files();
    // The choices are the dictionaries FindDictionaries reports in the dictionary folders, read
    // through the configuration's file system object, so the list reflects what is present when
    // the page is built.
    for (const spell::Dictionary& d : spell::FindDictionaries(files, spell::DictionaryFolders())) {
        cbxSpellLanguage->addItem(Q(d.name), Q(d.name));
    }
    other->addWidget(label);
    other->addWidget(cbxSpellLanguage, 1);
    dictionaryLayout_->addLayout(other);
    chkSpellAsYouType =
        new QCheckBox(QStringLiteral("&Underline unknown words while typing in the editor"), tab);
    dictionaryLayout_->addWidget(chkSpellAsYouType);
    return SingleTab(tab, QStringLiteral("Dictionary"), nbkMain);
}

QWidget* TfrmPrefs::BuildFileSystemPage() {
    // Unlike the single-tab pages, this page has three tabs and keeps its tab widget in a member.
    tabFileSystem = Tabs(nbkMain);
    tabFileSystem->addTab(BuildFilePathsTab(), QStringLiteral("File System"));
    tabFileSystem->addTab(BuildNetworkTab(), QStringLiteral("Network"));
    tabFileSystem->addTab(BuildBackupTab(), QStringLiteral("Backup"));
    return tabFileSystem;
}

QWidget* TfrmPrefs::BuildFilePathsTab() {
    auto* tab = new QWidget;
    const TPrefsHeading crash = MakeHeading(QStringLiteral("Crash Report Directory"), tab);
    edtErrorPath = new QLineEdit(tab);
    btnErrorPath = DotsButton(tab);
    auto* errorRow = new QHBoxLayout;
    errorRow->addWidget(edtErrorPath, 1);
    errorRow->addWidget(btnErrorPath);
    chkCloseFiles = new QCheckBox(
        QStringLiteral("Close open macro files before loading another macro file"), tab);
    const TPrefsHeading dataFile = MakeHeading(QStringLiteral("Current Data File"), tab);
    lblDataFile = new QLabel(tab);
    lblDataFile->setWordWrap(true);
    // Selectable so the data file path can be copied from the label; word wrap lets a long path
    // run onto several lines.
    lblDataFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnMoveDataFile = new QPushButton(QStringLiteral("&Move to Another Folder..."), tab);
    btnMoveDataFile->setAutoDefault(false);
    btnMoveDataFile->setToolTip(
        QStringLiteral("Moves the current data file into a folder you choose and opens it there."));
    auto* moveRow = new QHBoxLayout;
    moveRow->addWidget(lblDataFile, 1);
    // Aligned to the top so the button stays beside the first line when the path wraps.
    moveRow->addWidget(btnMoveDataFile, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(crash.Box);
    layout->addLayout(errorRow);
    layout->addWidget(chkCloseFiles);
    layout->addWidget(dataFile.Box);
    layout->addLayout(moveRow);
    layout->addStretch(1);
    // The lambda hands BrowseFolder the edit box to fill and the caption to show.
    connect(btnErrorPath, &QPushButton::clicked, this,
            [this] { BrowseFolder(edtErrorPath, "Save Crash Reports to"); });
    // The member function is connected directly, with no lambda, since it takes no arguments.
    connect(btnMoveDataFile, &QPushButton::clicked, this, &TfrmPrefs::MoveDataFile);
    return tab;
}

QWidget* TfrmPrefs::BuildNetworkTab() {
    auto* tab = new QWidget;
    chkNetworkMode = new QCheckBox(QStringLiteral("&File Locking of Macro Files"), tab);
    chkAutoSync = new QCheckBox(QStringLiteral("Automatic &Synchronization Update"), tab);
    lblSyncEvery = new QLabel(QStringLiteral("Synchronize Every"), tab);
    edtMinutes = new QLineEdit(tab);
    // Three characters allow at most 999 minutes when all are digits.
    edtMinutes->setMaxLength(3);
    edtMinutes->setFixedWidth(40);
    lblMinutes = new QLabel(QStringLiteral("Minutes"), tab);
    auto* minutesRow = new QHBoxLayout;
    // The 20-pixel indent places the interval row under the Automatic Synchronization checkbox it
    // belongs to.
    minutesRow->addSpacing(20);
    minutesRow->addWidget(lblSyncEvery);
    minutesRow->addWidget(edtMinutes);
    minutesRow->addWidget(lblMinutes);
    minutesRow->addStretch(1);
    // This heading is kept in a member, unlike the local headings, so it stays reachable after the
    // page is built.
    hdgNetworkedUsers = MakeHeading(QStringLiteral("Networked Users"), tab);
    chkAllUsers = new QCheckBox(QStringLiteral("Save settings as defaults for all users"), tab);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(chkNetworkMode);
    layout->addWidget(chkAutoSync);
    layout->addLayout(minutesRow);
    layout->addWidget(hdgNetworkedUsers.Box);
    layout->addWidget(chkAllUsers);
    layout->addStretch(1);
    return tab;
}

QWidget* TfrmPrefs::BuildBackupTab() {
    auto* tab = new QWidget;
    // The program name is spliced into the three trigger labels, giving "Backup when " + name + "
    // starts" and so on.
    const QString product = Q(ProgramName());
    chkBackupOnStart =
        new QCheckBox(QStringLiteral("Backup when ") + product + QStringLiteral(" starts"), tab);
    chkBackupOnEditorOpen = new QCheckBox(
        QStringLiteral("Backup when ") + product + QStringLiteral(" editor opens"), tab);
    chkBackupOnEditorClose = new QCheckBox(
        QStringLiteral("Backup when ") + product + QStringLiteral(" editor closes"), tab);
    chkBackupMessage = new QCheckBox(QStringLiteral("Display message while backing up"), tab);
    edtBackupCount = new QLineEdit(tab);
    edtBackupCount->setFixedWidth(40);
    // Any character Qt counts as a digit passes the filter, so the keep count cannot take a sign
    // or letters.
    edtBackupCount->setValidator(new TCharFilter([](QChar c) { return c.isDigit(); }, this));
    auto* keepRow = new QHBoxLayout;
    keepRow->addWidget(new QLabel(QStringLiteral("Keep"), tab));
    keepRow->addWidget(edtBackupCount);
    keepRow->addWidget(new QLabel(QStringLiteral("backups"), tab));
    keepRow->addStretch(1);
    cbxBackupLocation = new QComboBox(tab);
    // Index 0 backs up beside the macro file; index 1 uses the path row below it.
    cbxBackupLocation->addItems({QStringLiteral("Backup to the same folder as the macro file"),
                                 QStringLiteral("Backup to a specific path")});
    lblBackupPath = new QLabel(QStringLiteral("Backup Path:"), tab);
    edtBackupPath = new QLineEdit(tab);
    btnBackupPath = DotsButton(tab);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(lblBackupPath);
    pathRow->addWidget(edtBackupPath, 1);
    pathRow->addWidget(btnBackupPath);
    auto* layout = new QVBoxLayout(tab);
    for (QWidget* w : std::initializer_list<QWidget*>{chkBackupOnStart, chkBackupOnEditorOpen,
                                                      chkBackupOnEditorClose, chkBackupMessage}) {
        layout->addWidget(w);
    }
    layout->addLayout(keepRow);
    layout->addWidget(cbxBackupLocation);
    layout->addLayout(pathRow);
    layout->addStretch(1);
    connect(btnBackupPath, &QPushButton::clicked, this,
            [this] { BrowseFolder(edtBackupPath, "Select a Backup Destination"); });
    return tab;
}

} // namespace tavlets::ui

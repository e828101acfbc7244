// The dialog's frame: the page list, the notebook, the buttons at the
// bottom, Reset Page and F1.

#include "TfrmPrefs.h"

#include "DialogSupport.h"
#include "THelp.h"
#include "TfrmWords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavlets::ui {

namespace {

// The page list's names, sorted, in the notebook's order.
const char* const kPages[] = {"Activation",  "Appearance", "Dialogs", "Dictionary",
                              "File System", "Playback",   "Startup"};

} // namespace

TfrmPrefs::TfrmPrefs(TPrefsContext context, QWidget* parent)
    : QDialog(parent), ctx_(std::move(context)) {
    setObjectName(QStringLiteral("frmPrefs"));
    setWindowTitle(Q(ProgramName() + " Preferences"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ChooseFont = [this](const QFont& start) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, start, this);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    };
    ChooseFolder = [this](const std::string& title,
                          const std::string& start) -> std::optional<std::string> {
        const QString folder = QFileDialog::getExistingDirectory(this, Q(title), Q(start));
        return folder.isEmpty() ? std::nullopt : std::optional<std::string>(S(folder));
    };
    EditWords = [this](const TWordListRow& row, const std::string& path) {
        TfrmWords::Execute(this, ctx_.Config.GetGlobals().Files(), ctx_.Prompt, path, row.Include,
                           row.American);
    };

    lbxPages = new QListWidget(this);
    lbxPages->setObjectName(QStringLiteral("lbxPages"));
    nbkMain = new QStackedWidget(this);
    nbkMain->setObjectName(QStringLiteral("nbkMain"));
    for (const char* page : kPages) {
        lbxPages->addItem(QString::fromUtf8(page));
    }
    lbxPages->setFixedWidth(110);
    lbxPages->setStyleSheet(QStringLiteral("QListWidget::item { height: 18px; }"));
    nbkMain->addWidget(BuildActivationPage());
    nbkMain->addWidget(BuildAppearancePage());
    nbkMain->addWidget(BuildDialogsPage());
    nbkMain->addWidget(BuildDictionaryPage());
    nbkMain->addWidget(BuildFileSystemPage());
    nbkMain->addWidget(BuildPlaybackPage());
    nbkMain->addWidget(BuildStartupPage());

    btnReset = new QPushButton(QStringLiteral("Reset Page"), this);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnApply = new QPushButton(QStringLiteral("&Apply"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnOk->setDefault(true);
    for (QPushButton* button : {btnReset, btnApply, btnCancel}) {
        button->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    auto* body = new QHBoxLayout;
    body->addWidget(lbxPages);
    body->addWidget(nbkMain, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    const double scale = logicalDpiX() > 0 ? logicalDpiX() / 96.0 : 1.0;
    resize(int(606 * scale), int(408 * scale));

    connect(lbxPages, &QListWidget::currentRowChanged, nbkMain, &QStackedWidget::setCurrentIndex);
    connect(btnOk, &QPushButton::clicked, this, &TfrmPrefs::accept);
    connect(btnApply, &QPushButton::clicked, this, [this] { SaveControls(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnReset, &QPushButton::clicked, this, &TfrmPrefs::ResetPage);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &TfrmPrefs::ShowHelpTopic);
    ConnectRules();

    LoadControls();
    lbxPages->setCurrentRow(0);
    lbxPages->setFocus(); // a page's first letter shows it
    EnableDisable();
    if (parent != nullptr) {
        move(parent->geometry().center() - rect().center());
    }
}

void TfrmPrefs::accept() {
    if (SaveControls()) {
        QDialog::accept();
    }
}

TPrefsHeading TfrmPrefs::MakeHeading(const QString& text, QWidget* parent) {
    TPrefsHeading heading;
    heading.Box = new QWidget(parent);
    heading.Label = new QLabel(text, heading.Box);
    heading.Line = new QFrame(heading.Box);
    heading.Line->setFrameShape(QFrame::HLine);
    heading.Line->setFrameShadow(QFrame::Sunken);
    const double scale = logicalDpiX() > 0 ? logicalDpiX() / 96.0 : 1.0;
    auto* row = new QHBoxLayout(heading.Box);
    row->setContentsMargins(0, 0, int(6 * scale), 0);
    row->setSpacing(int(3 * scale));
    row->addWidget(heading.Label);
    row->addWidget(heading.Line, 1);
    return heading;
}

void TfrmPrefs::ShowPage(const QString& name) {
    const QList<QListWidgetItem*> found = lbxPages->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty()) {
        lbxPages->setCurrentItem(found.front());
    }
}

std::string TfrmPrefs::HelpTopic() const {
    const QString page = lbxPages->currentItem() ? lbxPages->currentItem()->text() : QString();
    if (page == QStringLiteral("File System")) {
        static const char* const tabs[] = {"File_Paths.htm", "Network.htm", "Backup.htm"};
        const int tab = tabFileSystem->currentIndex();
        return tab >= 0 && tab < 3 ? tabs[tab] : "";
    }
    if (page == QStringLiteral("Playback")) {
        static const char* const tabs[] = {"General.htm", "Hint.htm", "Delays.htm"};
        const int tab = tabPlayback->currentIndex();
        return tab >= 0 && tab < 3 ? tabs[tab] : "";
    }
    for (const char* single : {"Activation", "Appearance", "Dialogs", "Dictionary", "Startup"}) {
        if (page == QLatin1String(single)) {
            return std::string(single) + ".htm";
        }
    }
    return "";
}

void TfrmPrefs::ShowHelpTopic() {
    const std::string topic = HelpTopic();
    if (topic.empty()) {
        ctx_.Prompt.ShowError(ProgramName() + " frmPrefs Error", "No help topic defined");
        return;
    }
    ShowHelp(this, topic);
}

void TfrmPrefs::ResetPage() {
    if (ctx_.Prompt.Ask(ProgramName() + " Confirm",
                        "This will reset the defaults for this page.\r\nDo you want to continue?",
                        PromptButtons::YesNo, PromptIcon::Warning) != PromptAnswer::Yes) {
        return;
    }
    const QString page = lbxPages->currentItem() ? lbxPages->currentItem()->text() : QString();
    if (page == QStringLiteral("Activation")) {
        ResetActivation();
    } else if (page == QStringLiteral("Appearance")) {
        ResetAppearance();
    } else if (page == QStringLiteral("Dialogs")) {
        ResetDialogs();
    } else if (page == QStringLiteral("Dictionary")) {
        ResetDictionary();
    } else if (page == QStringLiteral("File System")) {
        switch (tabFileSystem->currentIndex()) {
        case 0:
            ResetFilePaths();
            break;
        case 1:
            ResetNetwork();
            break;
        default:
            ResetBackup();
            break;
        }
    } else if (page == QStringLiteral("Playback")) {
        switch (tabPlayback->currentIndex()) {
        case 0:
            ResetGeneral();
            break;
        case 1:
            ResetHint();
            break;
        default:
            ResetDelays();
            break;
        }
    } else if (page == QStringLiteral("Startup")) {
        ResetStartup();
    }
    EnableDisable();
}

bool TfrmPrefs::OnPortableDrive() const {
    return ctx_.Config.PrefLocation() == config::plOnUSB;
}

std::string TfrmPrefs::DefaultText(const std::string& name) const {
    const config::SettingDef* def = config::FindSetting(name);
    if (def == nullptr || def->textDefault == nullptr) {
        return "";
    }
    config::Globals& globals = ctx_.Config.GetGlobals();
    switch (def->defaultKind) {
    case config::DefaultKind::InDocuments:
        return globals.GetDocumentsDir(false) + def->textDefault;
    case config::DefaultKind::InDictionary:
        return globals.GetDocumentsDir(false) + config::kCompanyFolder + def->textDefault;
    case config::DefaultKind::InTemp:
        return globals.GetTempDir() + def->textDefault;
    default:
        return def->textDefault;
    }
}

} // namespace tavlets::ui

#include "TfrmASCIIImport.h"

#include "DialogSupport.h"
#include "THelp.h"

#include "common/TCodePage.h"
#include "store/ImportDefaultsFromConfig.h"
#include "store/ImportFormats.h"
#include "store/TTextImport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavlets::ui {

namespace {

const char* const kErrorCaption = "Tavlets frmASCIIImport Error";

struct ModeTexts {
    const char* Caption;
    const char* Filter;
    const char* Importing; // "Importing " + this + ", please wait ..."
};

const ModeTexts kModes[] = {
    {"Import ASCII Delmited File", "ASCII Delimited Files (*.txt)|*.txt|All Files (*.*)|*.*",
     "from ASCII Delimited file"},
    {"Import Text File", "Text Files (*.txt*)|*.txt|All Files (*.*)|*.*", "tavlets from Text File"},
    {"Import CSV File", "CSV Files (*.csv*)|*.csv|All Files (*.*)|*.*", "tavlets from CSV file"},
    {"Import AutoCorrect File", "AutoCorrect Files (*.acl*)|*.acl|All Files (*.*)|*.*",
     "from AutoCorrect file"},
    {"Import from Another Text Expander", nullptr, "tavlets"},
};

const ModeTexts& TextsOf(int mode) {
    return kModes[mode >= 0 && mode <= 4 ? mode : 0];
}

store::ImportFormat FixedFormat(int mode) {
    switch (mode) {
    case TfrmASCIIImport::TaggedText:
        return store::ImportFormat::Tagged;
    case TfrmASCIIImport::Csv:
        return store::ImportFormat::Csv;
    case TfrmASCIIImport::AutoCorrect:
        return store::ImportFormat::AutoCorrect;
    default:
        return store::ImportFormat::Ascii;
    }
}

// The files of other text expanders, read by their file type (an AutoKey
// folder is chosen with the Folder button).
const char* const kOtherFilter =
    "Text Expander Files (*.yml *.yaml *.ahk *.json)|*.yml;*.yaml;*.ahk;*.json|"
    "espanso Match Files (*.yml *.yaml)|*.yml;*.yaml|"
    "AutoHotkey Scripts (*.ahk)|*.ahk|"
    "Beeftext Combo Files (*.json)|*.json|"
    "All Files (*.*)|*.*";

} // namespace

TfrmASCIIImport::TfrmASCIIImport(TTransferContext context, int mode, QWidget* parent)
    : QDialog(parent), ctx_(context), mode_(mode >= 0 && mode <= 4 ? mode : 0) {
    InstallHelpKey(this, kHelpTopic);
    setObjectName(QStringLiteral("frmASCIIImport"));
    setWindowTitle(QString::fromUtf8(TextsOf(mode_).Caption));
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File:"), this));
    edtFile_ = new QLineEdit(this);
    edtFile_->setObjectName(QStringLiteral("edtFile"));
    fileRow->addWidget(edtFile_, 1);
    browse_ = new QPushButton(QStringLiteral("&Browse"), this);
    browse_->setObjectName(QStringLiteral("btnBrowse"));
    fileRow->addWidget(browse_);
    folder_ = new QPushButton(QStringLiteral("&Folder..."), this);
    folder_->setObjectName(QStringLiteral("btnFolder"));
    folder_->setToolTip(QStringLiteral("Choose an AutoKey phrase folder"));
    folder_->setVisible(mode_ == ByFileType);
    fileRow->addWidget(folder_);
    layout->addLayout(fileRow);

    lblDuplicates_ = new QLabel(QStringLiteral("What to do with Duplicates"), this);
    lblDuplicates_->setObjectName(QStringLiteral("lblDuplicates"));
    QFont bold = lblDuplicates_->font();
    bold.setBold(true);
    lblDuplicates_->setFont(bold);
    layout->addWidget(lblDuplicates_);
    rbDuplicate_ = new QRadioButton(QStringLiteral("&Import as Duplicate"), this);
    rbReplace_ = new QRadioButton(QStringLiteral("&Replace existing Tavlet"), this);
    rbPrompt_ = new QRadioButton(QStringLiteral("&Prompt for Action"), this);
    rbDuplicate_->setChecked(true);
    for (QRadioButton* button : {rbDuplicate_, rbReplace_, rbPrompt_}) {
        layout->addWidget(button);
    }

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->hide();
    bounce_ = BouncingProgress(progress_);
    layout->addWidget(progress_);
    auto* small = new QHBoxLayout;
    lblCount_ = new QLabel(this);
    lblName_ = new QLabel(this);
    lblCount_->hide();
    lblName_->hide();
    small->addWidget(lblCount_);
    small->addWidget(lblName_, 1);
    layout->addLayout(small);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    ok_->setEnabled(false);
    connect(edtFile_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!running_ && !text.isEmpty()); });
    connect(browse_, &QPushButton::clicked, this, &TfrmASCIIImport::Browse);
    connect(folder_, &QPushButton::clicked, this, &TfrmASCIIImport::BrowseFolder);
    connect(ok_, &QPushButton::clicked, this, &TfrmASCIIImport::accept);
    connect(cancel_, &QPushButton::clicked, this, &TfrmASCIIImport::reject);
}

int TfrmASCIIImport::Policy() const {
    if (rbReplace_->isChecked()) {
        return store::dpReplace;
    }
    if (rbPrompt_->isChecked()) {
        return store::dpPrompt;
    }
    return store::dpDuplicate;
}

std::string TfrmASCIIImport::BrowseTitle() const {
    return mode_ == Ascii ? "Select ASCII File" : TextsOf(mode_).Caption;
}

std::string TfrmASCIIImport::BrowseFilter() const {
    return mode_ == ByFileType ? kOtherFilter : TextsOf(mode_).Filter;
}

void TfrmASCIIImport::Browse() {
    FileChoice choice;
    choice.caption = BrowseTitle();
    choice.filter = BrowseFilter();
    const std::string typed = S(edtFile_->text());
    if (!typed.empty()) {
        choice.initialFolder = S(QFileInfo(edtFile_->text()).absolutePath());
    }
    if (const std::optional<std::string> chosen = ctx_.Prompt.ChooseFile(choice)) {
        edtFile_->setText(Q(*chosen));
    }
}

void TfrmASCIIImport::BrowseFolder() {
    FileChoice choice;
    choice.caption = "Select an AutoKey Phrase Folder";
    choice.folder = true;
    if (!edtFile_->text().isEmpty()) {
        const QFileInfo typed(edtFile_->text());
        choice.initialFolder = S(typed.isDir() ? typed.absoluteFilePath() : typed.absolutePath());
    }
    if (const std::optional<std::string> chosen = ctx_.Prompt.ChooseFile(choice)) {
        edtFile_->setText(Q(*chosen));
    }
}

void TfrmASCIIImport::accept() {
    if (running_) {
        return;
    }
    const std::string path = S(edtFile_->text());
    if (path.empty()) {
        ShowRefusal(ctx_.Prompt, kErrorCaption,
                    "You must select a file before continuing.\r\nPlease correct.", edtFile_);
        return;
    }
    if (!QFileInfo::exists(edtFile_->text())) {
        ShowRefusal(ctx_.Prompt, kErrorCaption, "The specified file does not exist.", edtFile_);
        return;
    }
    std::optional<store::ImportFormat> format = FixedFormat(mode_);
    if (mode_ == ByFileType) {
        format = store::GuessImportFormat(ctx_.Database.Files(), path);
        if (!format) {
            ShowRefusal(ctx_.Prompt, kErrorCaption,
                        "The file, \"" + path + "\", is not of a kind Tavlets can import.",
                        edtFile_);
            return;
        }
    }
    Run(path, *format);
    if (mode_ == ByFileType && ran_ && !result_.failed) {
        ctx_.Prompt.ShowInfo("Tavlets Import", Summary());
    }
    QDialog::accept();
}

void TfrmASCIIImport::reject() {
    if (running_) {
        stop_ = true;
        return;
    }
    QDialog::reject();
}

std::string TfrmASCIIImport::ProgressLine() const {
    return std::string("Importing ") + TextsOf(mode_).Importing + ", please wait ...";
}

std::string TfrmASCIIImport::Summary() const {
    std::string text = "Imported: " + std::to_string(result_.added) + " new, " +
                       std::to_string(result_.replaced) + " replacing existing tavlets";
    if (result_.ignored > 0) {
        text += ", " + std::to_string(result_.ignored) + " duplicates ignored";
    }
    text += ".\r\nSkipped: " + std::to_string(result_.summary.Skipped()) +
            ". Changed: " + std::to_string(result_.summary.Changed()) + ".";
    if (result_.stopped || result_.cancelled) {
        text += "\r\nThe import was stopped before the end of the file.";
    }
    if (!result_.summary.Empty()) {
        text += "\r\n\r\n" + result_.summary.Describe();
    }
    return text;
}

void TfrmASCIIImport::Run(const std::string& path, store::ImportFormat format) {
    const int policy = Policy();
    browse_->hide();
    for (QRadioButton* button : {rbDuplicate_, rbReplace_, rbPrompt_}) {
        button->hide();
    }
    edtFile_->setEnabled(false);
    ok_->setEnabled(false);
    lblDuplicates_->setAlignment(Qt::AlignCenter);
    lblDuplicates_->setText(Q(ProgressLine()));
    progress_->show();
    lblCount_->show();
    lblName_->show();

    running_ = true;
    stop_ = false;
    count_ = 0;
    store::TTextImport import(ctx_.Database, ctx_.Prompt, store::ImportDefaultsFrom(ctx_.Config));
    result_ = import.Import(ctx_.Config.Text("Current File"), format, path, policy,
                            [this](const std::string& name) { return Progress(name); });
    running_ = false;
    ran_ = true;
}

bool TfrmASCIIImport::Progress(const std::string& name) {
    ++count_;
    lblDuplicates_->setText(Q(ProgressLine()));
    lblName_->setText(Q(AnsiCodePage().ToUtf8(name)));
    lblCount_->setText(QString::number(count_));
    bounce_.Step();
    emit Imported(count_);
    // The Cancel button is pressed while the import runs.
    QCoreApplication::processEvents();
    return stop_;
}

} // namespace tavlets::ui

#include "TfrmOpen.h"

#include "THelp.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace tavlets::ui {

namespace {

const char* const kFilter = "Tavlet Files (*.tvx)|*.tvx|All Files (*.*)|*.*";

std::string Trim(const std::string& text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') {
        --e;
    }
    return text.substr(b, e - b);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string ResolveTavletFileName(const std::string& typed, const std::string& lastFolder) {
    std::string name = Trim(typed);
    if (name.find('/') == std::string::npos) {
        std::string folder = lastFolder;
        if (!folder.empty() && folder.back() != '/') {
            folder += '/';
        }
        name = folder + name;
    }
    if (!name.ends_with(".tvx")) {
        name += ".tvx";
    }
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(name, error);
    if (error) {
        return name;
    }
    return full.lexically_normal().string();
}

TfrmOpen::TfrmOpen(config::TConfigManager& config, UserPrompt& prompt, bool createMode,
                   std::function<bool(const std::string&)> isOpen, QWidget* parent)
    : QDialog(parent), config_(config), prompt_(prompt), createMode_(createMode),
      isOpen_(std::move(isOpen)) {
    InstallHelpKey(this, kHelpTopic);
    setObjectName(QStringLiteral("frmOpen"));
    setWindowTitle(createMode ? QStringLiteral("Create New Tavlet File")
                              : QStringLiteral("Open Tavlet File"));
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Filename:"), this));
    edtFName_ = new QLineEdit(this);
    edtFName_->setObjectName(QStringLiteral("edtFName"));
    nameRow->addWidget(edtFName_, 1);
    auto* browse = new QPushButton(QStringLiteral("&Browse"), this);
    nameRow->addWidget(browse);
    layout->addLayout(nameRow);

    auto* group = new QGroupBox(QStringLiteral("What would you like to do"), this);
    auto* groupLayout = new QVBoxLayout(group);
    addButton_ =
        new QRadioButton(QStringLiteral("&Add this file to the list of open files"), group);
    closeAllButton_ =
        new QRadioButton(QStringLiteral("&Close all open files before opening this file"), group);
    groupLayout->addWidget(addButton_);
    groupLayout->addWidget(closeAllButton_);
    const bool leaveOpen = config_.Boolean("Leave Files Open");
    addButton_->setChecked(leaveOpen);
    closeAllButton_->setChecked(!leaveOpen);
    layout->addWidget(group);

    dontAsk_ = new QCheckBox(QStringLiteral("Don't ask me this again"), this);
    layout->addWidget(dontAsk_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);

    connect(browse, &QPushButton::clicked, this, &TfrmOpen::Browse);
    connect(edtFName_, &QLineEdit::textChanged, this, &TfrmOpen::UpdateOk);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (Accept()) {
            accept();
        }
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateOk();
}

QPushButton* TfrmOpen::OkButton() const {
    return buttons_->button(QDialogButtonBox::Ok);
}

void TfrmOpen::UpdateOk() {
    const std::string typed = Trim(edtFName_->text().toStdString());
    bool ok = !typed.empty();
    if (!createMode_ && ok) {
        platform::FileSystem& files = config_.GetGlobals().Files();
        ok = (files.Exists(typed) && !files.IsDirectory(typed));
    }
    OkButton()->setEnabled(ok);
}

void TfrmOpen::Browse() {
    const std::string typed = Trim(edtFName_->text().toStdString());
    FileChoice choice;
    choice.caption = createMode_ ? "Create New Tavlet File" : "Open Tavlet File";
    choice.filter = kFilter;
    choice.initialFolder = typed.empty() ? config_.GetLastDir("Tavlet File") : FolderOf(typed);
    choice.forSaving = createMode_;
    std::optional<std::string> chosen = prompt_.ChooseFile(choice);
    if (!chosen) {
        return;
    }
    std::string path = *chosen;
    if (createMode_ && std::filesystem::path(path).extension().empty()) {
        path += ".tvx";
    }
    config_.SetLastDir("Tavlet File", FolderOf(path));
    edtFName_->setText(QString::fromStdString(path));
}

bool TfrmOpen::Accept() {
    const std::string path =
        ResolveTavletFileName(edtFName_->text().toStdString(), config_.GetLastDir("Tavlet File"));
    if (isOpen_ && isOpen_(path)) {
        prompt_.ShowError("Tavlets Open Error",
                          createMode_ ? "The specified file is currently in use by Tavlets.\r\n"
                                        "It cannot be created."
                                      : "The specified file is already open.");
        return false;
    }
    chosenFile_ = path;
    closeAll_ = closeAllButton_->isChecked();
    config_.SetBoolean("Use Advanced File Dialog", !dontAsk_->isChecked());
    return true;
}

} // namespace tavlets::ui

#include "TfrmImport.h"

#include "DialogSupport.h"
#include "THelp.h"
#include "TWaitCursor.h"
#include "TransferList.h"

#include "store/ImportDefaultsFromConfig.h"
#include "store/TTavletFileImport.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmImport::TfrmImport(TTransferContext context, QWidget* parent) : QDialog(parent), ctx_(context) {
    InstallHelpKey(this, kHelpTopic);
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import Tavlets"));
    resize(560, 380);
    auto* layout = new QVBoxLayout(this);
    list_ = MakeTransferList(this);
    layout->addWidget(list_, 1);

    transfer_ = std::make_unique<TransferProgress>(this, layout);

    auto* buttons = new QHBoxLayout;
    btnFile_ = new QPushButton(QStringLiteral("Select &File"), this);
    btnAll_ = new QPushButton(QStringLiteral("Select &All"), this);
    btnImport_ = new QPushButton(QStringLiteral("&Import"), this);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnFile_);
    buttons->addWidget(btnAll_);
    buttons->addStretch(1);
    buttons->addWidget(btnImport_);
    buttons->addWidget(btnCancel_);
    layout->addLayout(buttons);

    connect(btnFile_, &QPushButton::clicked, this, [this] { SelectFile(); });
    connect(btnAll_, &QPushButton::clicked, this, &TfrmImport::SelectAll);
    connect(btnImport_, &QPushButton::clicked, this, &TfrmImport::ImportSelected);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmImport::reject);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &TfrmImport::UpdateButtons);
    UpdateButtons();
}

void TfrmImport::UpdateButtons() {
    const int rows = list_->topLevelItemCount();
    const int selected = int(list_->selectedItems().size());
    btnImport_->setEnabled(!running_ && selected > 0);
    btnAll_->setEnabled(!running_ && selected < rows);
    btnFile_->setEnabled(!running_);
}

bool TfrmImport::SelectFile() {
    FileChoice choice;
    choice.caption = "Select File to Import";
    choice.filter = "Tavlets Files (*.tvx)|*.tvx|All Files (*.*)|*.*";
    const std::optional<std::string> chosen = ctx_.Prompt.ChooseFile(choice);
    if (!chosen) {
        return false;
    }
    return LoadFile(*chosen);
}

bool TfrmImport::LoadFile(const std::string& source) {
    store::TTavletFileImport import(ctx_.Database, ctx_.Prompt,
                                    store::ImportDefaultsFrom(ctx_.Config));
    std::vector<TImportRec> loaded;
    {
        const TWaitCursor wait;
        transfer_->Status()->setText(QStringLiteral("Loading, please wait ..."));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!import.Load(ctx_.Config.Text("Current File"), source, loaded)) {
            transfer_->Status()->clear();
            return false;
        }
    }
    records_ = std::move(loaded);
    list_->clear();
    const SuffixLetters& letters = ctx_.Config.Suffixes();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        TMemRec row;
        row.AssignHead(records_[i].Head, records_[i].Replacement);
        AddTransferRow(list_, row, letters, int(i));
    }
    transfer_->Status()->clear();
    UpdateButtons();
    return true;
}

void TfrmImport::SelectAll() {
    SelectAllTransferRows(list_, transfer_->Status());
    UpdateButtons();
}

void TfrmImport::SetControlsEnabled(bool enabled) {
    list_->setEnabled(enabled);
    btnFile_->setEnabled(enabled);
    btnAll_->setEnabled(enabled);
    btnImport_->setEnabled(enabled);
}

void TfrmImport::ImportSelected() {
    if (running_) {
        return;
    }
    running_ = true;
    stop_ = false;
    SetControlsEnabled(false);
    const std::vector<int> chosen = SelectedTransferRows(list_);
    transfer_->Begin(QStringLiteral("Importing tavlets, please wait ..."), int(chosen.size()));

    store::TTavletFileImport import(ctx_.Database, ctx_.Prompt,
                                    store::ImportDefaultsFrom(ctx_.Config));
    result_ = import.Import(ctx_.Config.Text("Current File"), records_, chosen,
                            [this](const std::string& name) { return Progress(name); });
    running_ = false;
    ran_ = true;
    if (!result_.failed) {
        // Stopped by this dialog's Cancel or at a conflict: either way the
        // user did not get everything chosen.
        const bool interrupted = result_.stopped || result_.cancelled;
        ctx_.Prompt.ShowInfo("Tavlets Import",
                             interrupted ? "Import Interupted" : "Import Complete");
    }
    QDialog::accept();
}

bool TfrmImport::Progress(const std::string& name) {
    emit Imported(transfer_->Step(name));
    QCoreApplication::processEvents();
    return stop_;
}

void TfrmImport::reject() {
    if (running_) {
        stop_ = true;
        return;
    }
    QDialog::reject();
}

} // namespace tavlets::ui

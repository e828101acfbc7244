#include "TfrmImport.h"

#include "TWaitCursor.h"
#include "TransferList.h"

#include "store/ImportDefaultsFromConfig.h"
#include "store/TTavletFileImport.h"

#include <QCoreApplication>
#include <QHBoxLayout>

namespace tavlets::ui {

TfrmImport::TfrmImport(TTransferContext context, QWidget* parent)
    : TTavletTransferDialog(context, QStringLiteral("frmImport"), QStringLiteral("Import Tavlets"),
                            kHelpTopic, parent) {
    auto* buttons = new QHBoxLayout;
    btnFile_ = new QPushButton(QStringLiteral("Select &File"), this);
    MakeSelectAllButton();
    btnImport_ = new QPushButton(QStringLiteral("&Import"), this);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnFile_);
    buttons->addWidget(btnAll_);
    buttons->addStretch(1);
    buttons->addWidget(btnImport_);
    buttons->addWidget(btnCancel_);
    layout_->addLayout(buttons);

    connect(btnFile_, &QPushButton::clicked, this, [this] { SelectFile(); });
    connect(btnImport_, &QPushButton::clicked, this, &TfrmImport::ImportSelected);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmImport::reject);
    UpdateButtons();
}

void TfrmImport::UpdateButtons() {
    const int rows = list_->topLevelItemCount();
    const int selected = int(list_->selectedItems().size());
    btnImport_->setEnabled(!Running() && selected > 0);
    btnAll_->setEnabled(!Running() && selected < rows);
    btnFile_->setEnabled(!Running());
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

void TfrmImport::SetControlsEnabled(bool enabled) {
    list_->setEnabled(enabled);
    btnFile_->setEnabled(enabled);
    btnAll_->setEnabled(enabled);
    btnImport_->setEnabled(enabled);
}

void TfrmImport::ImportSelected() {
    if (Running()) {
        return;
    }
    SetControlsEnabled(false);
    const std::vector<int> chosen = SelectedTransferRows(list_);
    BeginRun(QStringLiteral("Importing tavlets, please wait ..."), int(chosen.size()));

    store::TTavletFileImport import(ctx_.Database, ctx_.Prompt,
                                    store::ImportDefaultsFrom(ctx_.Config));
    result_ = import.Import(ctx_.Config.Text("Current File"), records_, chosen,
                            [this](const std::string& name) { return Progress(name); });
    EndRun();
    if (!result_.failed) {
        // Stopped by this dialog's Cancel or at a conflict: either way the
        // user did not get everything chosen.
        const bool interrupted = result_.stopped || result_.cancelled;
        ctx_.Prompt.ShowInfo("Tavlets Import",
                             interrupted ? "Import Interupted" : "Import Complete");
    }
    QDialog::accept();
}

} // namespace tavlets::ui

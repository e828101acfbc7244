#include "TfrmExport.h"

#include "DialogSupport.h"
#include "THelp.h"
#include "TransferList.h"

#include "common/TCatRec.h"
#include "common/TCodePage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmExport::TfrmExport(TTransferContext context, QWidget* parent)
    : QDialog(parent), ctx_(context), file_(context.Config.Text("Current File")) {
    InstallHelpKey(this, kHelpTopic);
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export Tavlets"));
    resize(560, 380);
    auto* layout = new QVBoxLayout(this);
    list_ = MakeTransferList(this);
    layout->addWidget(list_, 1);

    transfer_ = std::make_unique<TransferProgress>(this, layout);

    auto* buttons = new QHBoxLayout;
    btnAll_ = new QPushButton(QStringLiteral("Select &All"), this);
    btnExport_ = new QPushButton(QStringLiteral("E&xport"), this);
    btnClose_ = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addWidget(btnAll_);
    buttons->addStretch(1);
    buttons->addWidget(btnExport_);
    buttons->addWidget(btnClose_);
    layout->addLayout(buttons);

    ctx_.Database.ListTavlets(file_, CatTopLevel, rows_);
    const SuffixLetters& letters = ctx_.Config.Suffixes();
    for (int i = 0; i < rows_.Count(); ++i) {
        AddTransferRow(list_, rows_.Get(i), letters, i);
    }

    connect(btnAll_, &QPushButton::clicked, this, &TfrmExport::SelectAll);
    connect(btnExport_, &QPushButton::clicked, this, &TfrmExport::ExportSelected);
    connect(btnClose_, &QPushButton::clicked, this, &TfrmExport::reject);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &TfrmExport::UpdateButtons);
    UpdateButtons();
}

void TfrmExport::UpdateButtons() {
    const int selected = int(list_->selectedItems().size());
    btnExport_->setEnabled(!running_ && selected > 0);
    btnAll_->setEnabled(!running_ && selected < list_->topLevelItemCount());
}

void TfrmExport::SelectAll() {
    SelectAllTransferRows(list_, transfer_->Status());
    UpdateButtons();
}

void TfrmExport::SetControlsEnabled(bool enabled) {
    list_->setEnabled(enabled);
    btnAll_->setEnabled(enabled);
    btnExport_->setEnabled(enabled);
}

void TfrmExport::ExportSelected() {
    if (running_) {
        return;
    }
    FileChoice choice;
    choice.caption = "Select a File to Export to";
    choice.filter = "Tavlets Files (*.tvx)|*.tvx|All Files (*.*)|*.*";
    choice.forSaving = true;
    std::optional<std::string> target = ctx_.Prompt.ChooseFile(choice);
    if (!target) {
        return;
    }
    // The dialog's file type: a name typed without it gets it.
    if (!AnsiCodePage().LowerCase(*target).ends_with(".tvx") &&
        target->find('.', target->find_last_of('/') + 1) == std::string::npos) {
        *target += ".tvx";
    }
    ExportTo(*target);
}

void TfrmExport::ExportTo(const std::string& target) {
    std::vector<std::int32_t> ids;
    for (const int row : SelectedTransferRows(list_)) {
        ids.push_back(rows_.Get(row).RecordId);
    }
    if (ids.empty()) {
        return;
    }
    running_ = true;
    stop_ = false;
    SetControlsEnabled(false);
    btnClose_->setText(QStringLiteral("Cancel"));
    transfer_->Begin(QStringLiteral("Exporting tavlets, please wait ..."), int(ids.size()));

    store::TTavletFileExport exporter(ctx_.Database, ctx_.Prompt);
    result_ = exporter.Export(file_, target, ids,
                              [this](const std::string& name) { return Progress(name); });
    running_ = false;
    ran_ = true;
    transfer_->End();
    btnClose_->setText(QStringLiteral("&Close"));
    list_->setEnabled(true);
    UpdateButtons();
}

bool TfrmExport::Progress(const std::string& name) {
    emit Exported(transfer_->Step(name));
    QCoreApplication::processEvents();
    return stop_;
}

void TfrmExport::reject() {
    if (running_) {
        stop_ = true;
        return;
    }
    QDialog::reject();
}

} // namespace tavlets::ui

#include "TfrmExport.h"

#include "TransferList.h"

#include "common/TCatRec.h"
#include "common/TCodePage.h"

#include <QHBoxLayout>

namespace tavlets::ui {

TfrmExport::TfrmExport(TTransferContext context, QWidget* parent)
    : TTavletTransferDialog(context, QStringLiteral("frmExport"), QStringLiteral("Export Tavlets"),
                            kHelpTopic, parent),
      file_(context.Config.Text("Current File")) {
    auto* buttons = new QHBoxLayout;
    MakeSelectAllButton();
    btnExport_ = new QPushButton(QStringLiteral("E&xport"), this);
    btnClose_ = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addWidget(btnAll_);
    buttons->addStretch(1);
    buttons->addWidget(btnExport_);
    buttons->addWidget(btnClose_);
    layout_->addLayout(buttons);

    ctx_.Database.ListTavlets(file_, CatTopLevel, rows_);
    const SuffixLetters& letters = ctx_.Config.Suffixes();
    for (int i = 0; i < rows_.Count(); ++i) {
        AddTransferRow(list_, rows_.Get(i), letters, i);
    }

    connect(btnExport_, &QPushButton::clicked, this, &TfrmExport::ExportSelected);
    connect(btnClose_, &QPushButton::clicked, this, &TfrmExport::reject);
    UpdateButtons();
}

void TfrmExport::UpdateButtons() {
    const int selected = int(list_->selectedItems().size());
    btnExport_->setEnabled(!Running() && selected > 0);
    btnAll_->setEnabled(!Running() && selected < list_->topLevelItemCount());
}

void TfrmExport::SetControlsEnabled(bool enabled) {
    list_->setEnabled(enabled);
    btnAll_->setEnabled(enabled);
    btnExport_->setEnabled(enabled);
}

void TfrmExport::ExportSelected() {
    if (Running()) {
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
    SetControlsEnabled(false);
    btnClose_->setText(QStringLiteral("Cancel"));
    BeginRun(QStringLiteral("Exporting tavlets, please wait ..."), int(ids.size()));

    store::TTavletFileExport exporter(ctx_.Database, ctx_.Prompt);
    result_ = exporter.Export(file_, target, ids,
                              [this](const std::string& name) { return Progress(name); });
    EndRun();
    transfer_->End();
    btnClose_->setText(QStringLiteral("&Close"));
    list_->setEnabled(true);
    UpdateButtons();
}

} // namespace tavlets::ui

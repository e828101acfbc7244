#include "TTavletTransferDialog.h"

#include "THelp.h"
#include "TransferList.h"

#include <QCoreApplication>

namespace tavlets::ui {

TTavletTransferDialog::TTavletTransferDialog(TTransferContext context, const QString& objectName,
                                             const QString& title, const char* helpTopic,
                                             QWidget* parent)
    : QDialog(parent), ctx_(context) {
    InstallHelpKey(this, helpTopic);
    setObjectName(objectName);
    setWindowTitle(title);
    resize(560, 380);
    layout_ = new QVBoxLayout(this);
    list_ = MakeTransferList(this);
    layout_->addWidget(list_, 1);
    transfer_ = std::make_unique<TransferProgress>(this, layout_);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

TTavletTransferDialog::~TTavletTransferDialog() {
    // The list clears its selection as it goes, after this part of the dialog.
    disconnect(list_, nullptr, this, nullptr);
}

QPushButton* TTavletTransferDialog::MakeSelectAllButton() {
    btnAll_ = new QPushButton(QStringLiteral("Select &All"), this);
    connect(btnAll_, &QPushButton::clicked, this, &TTavletTransferDialog::SelectAll);
    return btnAll_;
}

void TTavletTransferDialog::SelectAll() {
    SelectAllTransferRows(list_, transfer_->Status());
    UpdateButtons();
}

void TTavletTransferDialog::BeginRun(const QString& status, int total) {
    running_ = true;
    stop_ = false;
    transfer_->Begin(status, total);
}

void TTavletTransferDialog::EndRun() {
    running_ = false;
    ran_ = true;
}

bool TTavletTransferDialog::Progress(const std::string& name) {
    Stepped(transfer_->Step(name));
    QCoreApplication::processEvents();
    return stop_;
}

void TTavletTransferDialog::reject() {
    if (running_) {
        stop_ = true;
        return;
    }
    QDialog::reject();
}

} // namespace tavlets::ui

/*
 * Runs the Scope dialog, which edits a TScopeList copy of a tavlet's windows and the "all windows"
 * flag. Add and Modify go through selectWindow, by default the Select Window dialog. They then
 * rebuild the list widget with Refill, selecting the row that the list operation returns. Remove
 * rebuilds with no row selected. UpdateControls disables the list and its buttons while the global
 * box is ticked. Execute returns the entries and the flag only on Accepted.
 */
#include "TfrmScope.h"

#include "DialogSupport.h"
#include "THelp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmScope::TfrmScope(QWidget* parent, platform::WindowList* windows, const TScopeArray& scopes,
                     bool global)
    : QDialog(parent), list_(scopes) {
    InstallHelpKey(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Scope"));
    // windows is captured for later Add and Modify clicks; the function can be swapped after
    // construction.
    selectWindow = [this, windows](const TWindowChoice& initial) {
        return TfrmWindowList::Execute(this, windows, initial);
    };
    cbxGlobal = new QCheckBox(QStringLiteral("Tavlet runs in all windows"), this);
    cbxGlobal->setChecked(global);
    lstScopes = new QListWidget(this);
    btnModify = new QPushButton(QStringLiteral("&Modify"), this);
    btnAdd = new QPushButton(QStringLiteral("&Add"), this);
    btnRemove = new QPushButton(QStringLiteral("&Remove"), this);
    for (QPushButton* b : {btnModify, btnAdd, btnRemove}) {
        b->setAutoDefault(false);
    }
    auto* side = new QVBoxLayout;
    side->addWidget(btnModify);
    side->addWidget(btnAdd);
    side->addWidget(btnRemove);
    side->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(lstScopes, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbxGlobal);
    layout->addLayout(middle, 1);
    layout->addWidget(OkCancelButtons(this));

    connect(cbxGlobal, &QCheckBox::toggled, this, &TfrmScope::UpdateControls);
    connect(lstScopes, &QListWidget::currentRowChanged, this, &TfrmScope::UpdateControls);
    connect(lstScopes, &QListWidget::itemDoubleClicked, this, &TfrmScope::ModifyClicked);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmScope::AddClicked);
    connect(btnModify, &QPushButton::clicked, this, &TfrmScope::ModifyClicked);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmScope::RemoveClicked);
    // -1 starts with no current row, so Modify and Remove start disabled.
    Refill(-1);
}

// Re-adds one title per entry, then makes select the current row (-1 for none). It ends with
// UpdateControls so the buttons match the new selection.
void TfrmScope::Refill(int select) {
    lstScopes->clear();
    for (int i = 0; i < static_cast<int>(list_.Entries().size()); ++i) {
        lstScopes->addItem(Q(list_.TitleOf(i)));
    }
    lstScopes->setCurrentRow(select);
    UpdateControls();
}

void TfrmScope::UpdateControls() {
    const bool own = !cbxGlobal->isChecked();
    const bool selected = lstScopes->currentRow() >= 0;
    lstScopes->setEnabled(own);
    btnAdd->setEnabled(own);
    btnModify->setEnabled(own && selected);
    btnRemove->setEnabled(own && selected);
}

void TfrmScope::AddClicked() {
    // Cancelling the picker leaves the list as it was. The row Add returns becomes the selection.
    if (const auto choice = selectWindow(TWindowChoice{{}, false, true})) {
        Refill(list_.Add(*choice));
    }
}

void TfrmScope::ModifyClicked() {
    const int row = lstScopes->currentRow();
    // The double-click signal reaches this slot directly, so the row and the global box are
    // checked again here.
    if (row < 0 || cbxGlobal->isChecked()) {
        return;
    }
    // The picker opens on the entry's current choice. Modify returns the row to select afterwards.
    if (const auto choice = selectWindow(list_.ChoiceOf(row))) {
        Refill(list_.Modify(row, *choice));
    }
}

void TfrmScope::RemoveClicked() {
    const int row = lstScopes->currentRow();
    if (row >= 0) {
        list_.Remove(row);
        Refill(-1);
    }
}

// The entries are returned even while the global box is ticked.
TScopeResult TfrmScope::Result() const {
    return TScopeResult{list_.Entries(), cbxGlobal->isChecked()};
}

std::optional<TScopeResult> TfrmScope::Execute(QWidget* parent, platform::WindowList* windows,
                                               const TScopeArray& scopes, bool global) {
    TfrmScope dialog(parent, windows, scopes, global);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

} // namespace tavlets::ui

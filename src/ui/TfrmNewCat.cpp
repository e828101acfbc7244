// TfrmNewCat: the new-category dialog.

#include "TfrmNewCat.h"

#include "TCategoryTreeWidget.h"
#include "THelp.h"

#include "common/TCatRec.h"
#include "store/DatabaseSettings.h"
#include "store/TDatabase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmNewCat::TfrmNewCat(store::TDatabase& db, const store::DatabaseSettings& settings,
                       QWidget* parent)
    : QDialog(parent), db_(db), settings_(settings) {
    InstallHelpKey(this, kHelpTopic);
    setObjectName("frmNewCat");
    setWindowTitle("Create New Category");

    auto* lblName = new QLabel("Name:", this);
    edtName_ = new QLineEdit(this);
    edtName_->setObjectName("edtName");
    edtName_->setMaxLength(static_cast<int>(CategoryNameLength));
    lblName->setBuddy(edtName_);

    auto* lblPlace = new QLabel("Select where to place category:", this);
    tree_ = new TCategoryTreeWidget(db_, this);
    tree_->setObjectName("tvwCats");
    tree_->Rebuild();

    btnOk_ = new QPushButton("OK", this);
    btnOk_->setObjectName("btnOK");
    btnOk_->setDefault(true);
    btnOk_->setEnabled(false);
    btnCancel_ = new QPushButton("Cancel", this);
    btnCancel_->setObjectName("btnCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(edtName_);
    layout->addWidget(lblPlace);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    resize(300, 360);

    connect(edtName_, &QLineEdit::textChanged, this, &TfrmNewCat::UpdateOk);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &TfrmNewCat::UpdateOk);
    connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(ExpandDelayMs);
    connect(timer_, &QTimer::timeout, this, &TfrmNewCat::ExpandAndSelectCurrent);
    timer_->start();
}

void TfrmNewCat::ExpandAndSelectCurrent() {
    timer_->stop();
    tree_->ExpandEverything();
    tree_->SelectCategory(settings_.CurrentFile, settings_.CurrentCategory);
    UpdateOk();
}

std::optional<TNewCategoryChoice> TfrmNewCat::Choice() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    const int file = TCategoryTreeWidget::FileOf(item);
    if (!item || file < 0 || file >= db_.FileCount()) {
        return std::nullopt;
    }
    TNewCategoryChoice choice;
    choice.Name = edtName_->text().toStdString();
    choice.ParentId = TCategoryTreeWidget::StateOf(item);
    choice.FilePath = db_.File(file).FileName();
    return choice;
}

void TfrmNewCat::UpdateOk() {
    const std::int32_t state = TCategoryTreeWidget::StateOf(tree_->currentItem());
    btnOk_->setEnabled(tree_->currentItem() != nullptr && state != CatUnassigned &&
                       state != CatPlaceholder && !edtName_->text().trimmed().isEmpty());
}

std::optional<TNewCategoryChoice> TfrmNewCat::Execute(QWidget* parent, store::TDatabase& db,
                                                      const store::DatabaseSettings& settings) {
    TfrmNewCat dialog(db, settings, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Choice();
}

} // namespace tavlets::ui

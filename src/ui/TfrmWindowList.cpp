#include "TfrmWindowList.h"

#include "DialogSupport.h"
#include "THelp.h"
#include "platform/WindowList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlets::ui {

std::vector<std::string> SortedTitles(std::vector<std::string> titles) {
    std::erase(titles, std::string());
    std::stable_sort(titles.begin(), titles.end(), [](const std::string& a, const std::string& b) {
        return Q(a).compare(Q(b), Qt::CaseInsensitive) < 0;
    });
    return titles;
}

TfrmWindowList::TfrmWindowList(QWidget* parent, platform::WindowList* windows,
                               const TWindowChoice& initial)
    : QDialog(parent) {
    InstallHelpKey(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Select Window"));
    auto* tabs = new QTabWidget(this);
    lstVisible = new QListWidget(tabs);
    tabs->addTab(lstVisible, QStringLiteral("Visible"));
    if (windows != nullptr) {
        for (const std::string& title : SortedTitles(windows->VisibleTitles())) {
            lstVisible->addItem(Q(title));
        }
    }
    edtTitle = new QLineEdit(this);
    edtTitle->setMaxLength(kScopeTitleMax);
    edtTitle->setText(Q(initial.title));
    cmbMatch = new QComboBox(this);
    cmbMatch->addItems({QStringLiteral("Partial Match"), QStringLiteral("Exact Match")});
    cmbMatch->setCurrentIndex(initial.exact ? 1 : 0);
    cbxOnTop = new QCheckBox(QStringLiteral("A window with this title must be on top"), this);
    cbxOnTop->setChecked(initial.onTop);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Window Title:"), edtTitle);
    form->addRow(QString(), cmbMatch);
    form->addRow(QString(), cbxOnTop);
    auto* buttons = OkCancelButtons(this);
    btnOk = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);

    const auto update = [this] { btnOk->setEnabled(!edtTitle->text().isEmpty()); };
    connect(edtTitle, &QLineEdit::textChanged, this, update);
    connect(lstVisible, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { edtTitle->setText(item->text()); });
    update();
}

TWindowChoice TfrmWindowList::Choice() const {
    return TWindowChoice{S(edtTitle->text()), cmbMatch->currentIndex() == 1, cbxOnTop->isChecked()};
}

std::optional<TWindowChoice> TfrmWindowList::Execute(QWidget* parent, platform::WindowList* windows,
                                                     const TWindowChoice& initial) {
    TfrmWindowList dialog(parent, windows, initial);
    if (dialog.exec() != QDialog::Accepted || dialog.edtTitle->text().isEmpty()) {
        return std::nullopt;
    }
    return dialog.Choice();
}

} // namespace tavlets::ui

#include "TfrmFindReplace.h"

#include "QtFormWindow.h"
#include "THelp.h"

#include "config/TConfigManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlets::ui {

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

void Fill(QComboBox& box, const std::vector<std::string>& history, const std::string& text) {
    for (const std::string& line : history) {
        box.addItem(Q(line));
    }
    box.setEditText(Q(text));
}

std::vector<std::string> Items(const QComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i) {
        items.push_back(box.itemText(i).toStdString());
    }
    return items;
}

} // namespace

TfrmFindReplace::TfrmFindReplace(QWidget* parent, TFindMode mode, TSearchHistory& history)
    : QDialog(parent), mode_(mode), history_(history) {
    InstallHelpKey(this, [this] { return HelpTopic(); });
    setWindowTitle(mode == TFindMode::EditReplace ? QStringLiteral("Replace")
                                                  : QStringLiteral("Find"));
    setObjectName(QStringLiteral("frmFindReplace"));

    auto* labelFind = new QLabel(QStringLiteral("Fi&nd what:"), this);
    cmbxFind = new QComboBox(this);
    cmbxFind->setEditable(true);
    cmbxFind->setInsertPolicy(QComboBox::NoInsert);
    cmbxFind->setMinimumWidth(220);
    labelFind->setBuddy(cmbxFind);
    lblReplace = new QLabel(QStringLiteral("Re&place with:"), this);
    cmbxReplace = new QComboBox(this);
    cmbxReplace->setEditable(true);
    cmbxReplace->setInsertPolicy(QComboBox::NoInsert);
    lblReplace->setBuddy(cmbxReplace);
    cbxMatchcASE = new QCheckBox(QStringLiteral("Match &case"), this);

    btnFindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    btnFindNext->setDefault(true);
    btnReplace = new QPushButton(QStringLiteral("&Replace"), this);
    btnReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {btnReplace, btnReplaceAll, btnCancel}) {
        b->setAutoDefault(false);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(labelFind, 0, 0);
    fields->addWidget(cmbxFind, 0, 1);
    fields->addWidget(lblReplace, 1, 0);
    fields->addWidget(cmbxReplace, 1, 1);
    fields->addWidget(cbxMatchcASE, 2, 0, 1, 2);
    fields->setRowStretch(3, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnFindNext);
    buttons->addWidget(btnReplace);
    buttons->addWidget(btnReplaceAll);
    if (mode == TFindMode::EditReplace) {
        buttons->addSpacing(3); // Cancel sits a little below Replace All
    }
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    const bool replace = mode == TFindMode::EditReplace;
    // Find-only: the replace row and its buttons are hidden, Cancel moves up.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblReplace, cmbxReplace, btnReplace, btnReplaceAll}) {
        w->setVisible(replace);
    }

    Fill(*cmbxFind, history_.findHistory, history_.findText);
    Fill(*cmbxReplace, history_.replaceHistory, history_.replaceText);

    connect(btnFindNext, &QPushButton::clicked, this, &TfrmFindReplace::FindNextClicked);
    connect(btnReplace, &QPushButton::clicked, this, &TfrmFindReplace::ReplaceClicked);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TfrmFindReplace::ReplaceAllClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TfrmFindReplace::FormNameForPos(const std::string& programBaseName) const {
    return programBaseName +
           (mode_ == TFindMode::Main ? "_frmFindReplace_Main" : "_frmFindReplace_Edit");
}

std::string TfrmFindReplace::HelpTopic() const {
    switch (mode_) {
    case TFindMode::Main:
        return "Tavlets.htm#Find";
    case TFindMode::EditFind:
        return "Edit.htm#FindReplace";
    case TFindMode::EditReplace:
        break;
    }
    return "Edit.htm#SearchReplace";
}

void TfrmFindReplace::UseText(QComboBox& box) {
    const QString text = box.currentText();
    if (text.isEmpty()) {
        return;
    }
    const int old = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (old >= 0) {
        box.removeItem(old);
    }
    box.insertItem(0, text);
    box.setCurrentIndex(0);
    box.setEditText(text);
}

void TfrmFindReplace::FindNextClicked() {
    const QString text = cmbxFind->currentText();
    UseText(*cmbxFind);
    if (onFind_) {
        onFind_(text, cbxMatchcASE->isChecked());
    }
}

void TfrmFindReplace::ReplaceClicked() {
    const QString find = cmbxFind->currentText();
    const QString replacement = cmbxReplace->currentText();
    UseText(*cmbxFind);
    UseText(*cmbxReplace);
    if (onReplace_) {
        onReplace_(find, replacement, false, cbxMatchcASE->isChecked());
    }
}

void TfrmFindReplace::ReplaceAllClicked() {
    if (onReplace_) {
        onReplace_(cmbxFind->currentText(), cmbxReplace->currentText(), true,
                   cbxMatchcASE->isChecked());
    }
}

void TfrmFindReplace::StoreHistory() {
    history_.findHistory = Items(*cmbxFind);
    history_.findText = cmbxFind->currentText().toStdString();
    history_.replaceHistory = Items(*cmbxReplace);
    history_.replaceText = cmbxReplace->currentText().toStdString();
    const auto max = static_cast<std::size_t>(std::max(history_.maxHistory, 0));
    if (history_.findHistory.size() > max) {
        history_.findHistory.resize(max);
    }
    if (history_.replaceHistory.size() > max) {
        history_.replaceHistory.resize(max);
    }
    stored_ = true;
}

void TfrmFindReplace::done(int result) {
    if (!stored_) {
        StoreHistory();
    }
    QDialog::done(result);
}

void TfrmFindReplace::keyPressEvent(QKeyEvent* event) {
    // Enter presses the default button, Find Next, and the dialog stays open.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FindNextClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmFindReplace::Execute(QWidget* parent, TFindMode mode, TSearchHistory& history,
                              FindCallback onFind, ReplaceCallback onReplace) {
    TfrmFindReplace dialog(parent, mode, history);
    dialog.SetFindCallback(std::move(onFind));
    dialog.SetReplaceCallback(std::move(onReplace));
    dialog.exec();
}

void TfrmFindReplace::Execute(QWidget* parent, TFindMode mode, config::TConfigManager& settings,
                              FindCallback onFind, ReplaceCallback onReplace) {
    TSearchHistory history = LoadSearchHistory(settings);
    {
        TfrmFindReplace dialog(parent, mode, history);
        dialog.SetFindCallback(std::move(onFind));
        dialog.SetReplaceCallback(std::move(onReplace));
        const std::string posName = dialog.FormNameForPos(settings.ProgramBaseName());
        QtFormWindow form(dialog, config::FormBorder::Dialog);
        QtScreenLayout screen;
        settings.AdjustFormPos(form, screen, posName, 0);
        dialog.exec();
        settings.SaveFormPos(form, screen, posName);
    }
    SaveSearchHistory(settings, history);
}

} // namespace tavlets::ui

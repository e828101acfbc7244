/*
 * Runs the spell check's question for one unknown word; one dialog can be reused word after word.
 * The constructor builds the controls once and fills "Add To:" with the list names. Ask resets the
 * answer and loads a word and its suggestions. Each of the four buttons calls Finish, which
 * records the answer and closes the dialog. After exec the caller reads Answer, ChangeTo and
 * AddTo.
 */
#include "TfrmSuggest.h"

#include "DialogSupport.h"
#include "THelp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmSuggest::TfrmSuggest(QWidget* parent, const std::vector<std::string>& lists) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSuggest"));
    setWindowTitle(QStringLiteral("Suggestions"));
    InstallHelpKey(this, kHelpTopic);
    edtWord = new QLineEdit(this);
    edtWord->setReadOnly(true);
    edtChange = new QLineEdit(this);
    lbxSugg = new QListWidget(this);
    // With sorting on, the list shows suggestions alphabetically rather than in the order given,
    // so Ask keeps track of the first suggestion separately.
    lbxSugg->setSortingEnabled(true);
    cmbxDict = new QComboBox(this);
    for (const std::string& list : lists) {
        cmbxDict->addItem(Q(list));
    }
    btnChange = new QPushButton(QStringLiteral("&Change"), this);
    btnIgnore = new QPushButton(QStringLiteral("&Ignore"), this);
    btnAdd = new QPushButton(QStringLiteral("&Add"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnChange->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Not in Dictionary:"), this), 0, 0);
    grid->addWidget(edtWord, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Change To:"), this), 1, 0);
    grid->addWidget(edtChange, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Suggestions:"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(lbxSugg, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Add To:"), this), 3, 0);
    grid->addWidget(cmbxDict, 3, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnChange, btnIgnore, btnAdd, btnCancel}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // A click copies the suggestion into "Change To:". That box stays editable, and ChangeTo
    // returns whatever it holds.
    connect(lbxSugg, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { edtChange->setText(item->text()); });
    connect(btnChange, &QPushButton::clicked, this, [this] { Finish(SuggestAnswer::Change); });
    connect(btnIgnore, &QPushButton::clicked, this, [this] { Finish(SuggestAnswer::Ignore); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { Finish(SuggestAnswer::Add); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Finish(SuggestAnswer::Cancel); });
}

void TfrmSuggest::Ask(const std::string& word, const std::vector<std::string>& suggestions) {
    // The reset means a close by Escape or by the window's close box reports Cancel, not the
    // previous word's answer.
    answer_ = SuggestAnswer::Cancel;
    edtWord->setText(Q(word));
    lbxSugg->clear();
    QListWidgetItem* best = nullptr;
    for (const std::string& s : suggestions) {
        // Empty suggestions are skipped, and best is the first non-empty one. From {"", "the",
        // "Neh"}, "the" is proposed even though "Neh" sorts first.
        if (!s.empty()) {
            auto* item = new QListWidgetItem(Q(s));
            lbxSugg->addItem(item);
            best = best ? best : item;
        }
    }
    const bool any = best != nullptr;
    if (any) {
        // The list is in alphabetical order, but the word proposed is the
        // dictionary's best guess (its first suggestion): "teh" gives "the",
        // not "Neh".
        lbxSugg->setCurrentItem(best);
        lbxSugg->scrollToItem(best);
        edtChange->setText(best->text());
    } else {
        // With no suggestions the placeholder is the only item, and the list is disabled below.
        lbxSugg->addItem(QStringLiteral("No Suggestions"));
        edtChange->clear();
    }
    lbxSugg->setEnabled(any);
    // An empty list takes the Button colour as its background. Otherwise the dialog's Base colour
    // is put back, which is needed because the same dialog is reused.
    QPalette p = lbxSugg->palette();
    p.setColor(QPalette::Base,
               any ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    lbxSugg->setPalette(p);
    btnChange->setEnabled(any);
}

std::string TfrmSuggest::ChangeTo() const {
    return S(edtChange->text());
}

// Qt gives -1 when the combo box holds no lists.
int TfrmSuggest::AddTo() const {
    return cmbxDict->currentIndex();
}

// Cancel maps to reject and the other answers to accept, so exec's result alone tells Cancel
// apart.
void TfrmSuggest::Finish(SuggestAnswer answer) {
    answer_ = answer;
    if (answer == SuggestAnswer::Cancel) {
        reject();
    } else {
        accept();
    }
}

} // namespace tavlets::ui

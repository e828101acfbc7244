#include "TfrmWords.h"

#include "DialogSupport.h"
#include "THelp.h"

#include "spell/WordList.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmWords::TfrmWords(QWidget* parent, platform::FileSystem& files, UserPrompt& prompt,
                     std::string path, bool include, bool american)
    : QDialog(parent), files_(files), prompt_(prompt), path_(std::move(path)) {
    setObjectName(QStringLiteral("frmWords"));
    InstallHelpKey(this, kHelpTopic);
    const std::string language = american ? "American" : "British";
    setWindowTitle(Q((include ? "Include " : "Exclude ") + language + " Words"));
    lblInfo = new QLabel(
        Q("These words will be " + std::string(include ? "added to" : "excluded from") + " the " +
          language + " dictionary and counted as " + (include ? "valid" : "invalid") + "."),
        this);
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);
    edtWord = new QLineEdit(this);
    btnAdd = new QPushButton(QStringLiteral("&Add"), this);
    lbxWords = new QListWidget(this);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOk = buttons->button(QDialogButtonBox::Ok);

    auto* wordRow = new QHBoxLayout;
    wordRow->addWidget(new QLabel(QStringLiteral("Word:"), this));
    wordRow->addWidget(edtWord);
    wordRow->addWidget(btnAdd);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lbxWords);
    listRow->addWidget(btnDelete, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addLayout(wordRow);
    layout->addLayout(listRow);
    layout->addWidget(buttons);

    const spell::WordListRead read = spell::ReadWordList(files_, path_);
    if (!read.problem.empty()) {
        unread_ = true;
        prompt_.ShowError(ProgramName(), read.problem +
                                             "\r\nSaving the list keeps the file as it is "
                                             "now as \"" +
                                             path_ + ".damaged\".");
    }
    for (const std::string& word : read.words) {
        lbxWords->addItem(Q(word));
    }

    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmWords::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmWords::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmWords::AddWord);
    // Enter adds while the word box has the focus, and is OK elsewhere.
    connect(edtWord, &QLineEdit::returnPressed, this, &TfrmWords::AddWord);
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        delete lbxWords->takeItem(lbxWords->currentRow());
        EnableButtons();
    });
    connect(edtWord, &QLineEdit::textChanged, this, &TfrmWords::EnableButtons);
    connect(lbxWords, &QListWidget::currentRowChanged, this, &TfrmWords::EnableButtons);
    btnAdd->setAutoDefault(false);
    btnDelete->setAutoDefault(false);
    EnableButtons();
}

void TfrmWords::EnableButtons() {
    btnAdd->setEnabled(!spell::TrimWord(S(edtWord->text())).empty());
    btnDelete->setEnabled(lbxWords->currentRow() >= 0);
}

void TfrmWords::AddWord() {
    if (spell::TrimWord(S(edtWord->text())).empty()) {
        return;
    }
    lbxWords->addItem(edtWord->text());
    edtWord->clear();
    edtWord->setFocus();
}

bool TfrmWords::Save() {
    std::vector<std::string> words;
    for (int i = 0; i < lbxWords->count(); ++i) {
        const std::string word = spell::TrimWord(S(lbxWords->item(i)->text()));
        if (!word.empty()) {
            words.push_back(word);
        }
    }
    platform::FileError error;
    if (unread_ && !spell::KeepUnreadWordList(files_, path_, error)) {
        prompt_.ShowError(ProgramName(), "The word list \"" + path_ +
                                             "\" could not be saved: the list there could not "
                                             "be read, and no copy of it could be kept: " +
                                             error.message);
        return false;
    }
    if (!spell::WriteWordList(files_, path_, words, error)) {
        prompt_.ShowError(ProgramName(),
                          "The word list \"" + path_ + "\" could not be saved: " + error.message);
        return false;
    }
    unread_ = false; // the copy kept is of the list as it was read, not of this one
    return true;
}

void TfrmWords::accept() {
    if (edtWord->hasFocus() && !spell::TrimWord(S(edtWord->text())).empty()) {
        AddWord();
        return;
    }
    if (Save()) {
        QDialog::accept();
    }
}

bool TfrmWords::Execute(QWidget* parent, platform::FileSystem& files, UserPrompt& prompt,
                        const std::string& path, bool include, bool american) {
    TfrmWords dialog(parent, files, prompt, path, include, american);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tavlets::ui

// The editor's command dialogs: tags inserted at the caret, and the per-tavlet
// settings, Replace Word and scope kept with the tavlet until it is saved.

#include "TSpellCheck.h"
#include "TSpellUnderline.h"
#include "TfrmWords.h"

#include "TfrmEditor.h"
#include "store/TDatabase.h"

#include "TTavletOptions.h"
#include "TfrmDateTime.h"
#include "TfrmDelay.h"
#include "TfrmReplace.h"
#include "TfrmScope.h"
#include "TfrmSymbols.h"
#include "TfrmTavletSettings.h"
#include "TfrmWait.h"

#include "common/TCodePage.h"
#include "config/TConfigManager.h"
#include "engine/IcuFormatSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

namespace tavlets::ui {

namespace {

// A notice with "Do not tell me this again"; returns whether to show it again.
bool NoticeBox(QWidget* parent, const std::string& text, const std::string& caption, bool shown) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    auto* dontTell = new QCheckBox(QStringLiteral("Do not tell me this again"), &box);
    dontTell->setChecked(!shown);
    box.setCheckBox(dontTell);
    box.exec();
    return !dontTell->isChecked();
}

} // namespace

void TfrmEditor::ConnectDialogCommands() {
    using C = EditorCommand;
    connect(Action(C::Options), &QAction::triggered, this, &TfrmEditor::RunOptions);
    connect(Action(C::Symbols), &QAction::triggered, this, &TfrmEditor::RunSymbols);
    connect(Action(C::DateTime), &QAction::triggered, this, &TfrmEditor::RunDateTime);
    connect(Action(C::Delay), &QAction::triggered, this, &TfrmEditor::RunDelay);
    connect(Action(C::SpellCheck), &QAction::triggered, this, &TfrmEditor::RunSpellCheck);
    connect(Action(C::IncludeWords), &QAction::triggered, this, [this] { RunWordList(true); });
    connect(Action(C::ExcludeWords), &QAction::triggered, this, [this] { RunWordList(false); });
    connect(Action(C::SpellAsYouType), &QAction::triggered, this, [this](bool on) {
        SetSpellAsYouType(on);
        ctx_.Config.SetBoolean("Spell As You Type", SpellAsYouType());
        ctx_.Config.SaveSetting("Spell As You Type");
    });
    connect(Action(C::WaitForKeypress), &QAction::triggered, this, &TfrmEditor::RunWaitForKeypress);
    connect(btnReplaceWord, &QPushButton::clicked, this, &TfrmEditor::RunReplaceWord);
    connect(btnScope, &QPushButton::clicked, this, &TfrmEditor::RunScope);
}

bool TfrmEditor::HexEntry() {
    try {
        const config::RegValue* value = ctx_.Config.ReadHive(config::RegRoot::CurrentUser)
                                            .Find("Control Panel\\Input Method", "EnableHexNumpad");
        return value != nullptr && value->type == config::REG_SZ && value->data == "1";
    } catch (const platform::FileIOError&) {
        return false; // an unreadable hive: decimal entry only
    }
}

void TfrmEditor::RunOptions() {
    if (TfrmTavletSettings::Execute(this, head_, TGlobalTavletSettings::From(ctx_.Config))) {
        SetModified(true);
    }
}

void TfrmEditor::RunSymbols() {
    if (const auto text = TfrmSymbols::Execute(this, ctx_.Prompt, HexEntry())) {
        InsertTag(QString::fromStdString(*text));
    }
}

void TfrmEditor::RunDateTime() {
    const engine::TFormatSettings fs = engine::IcuFormatSettings(engine::SystemLocaleName());
    if (const auto text = TfrmDateTime::Execute(this, ctx_.Prompt, fs)) {
        InsertTag(QString::fromStdString(*text));
    }
}

void TfrmEditor::RunSpellCheck() {
    TSpellCheck check(ctx_.Config, ctx_.Database.Files(), ctx_.Prompt);
    if (check.Run(this, *mmKeys)) {
        SetModified(true);
    }
    // Words just added to a list are no longer underlined.
    if (underline_ != nullptr) {
        SetSpellAsYouType(true);
    }
}

void TfrmEditor::SetSpellAsYouType(bool on) {
    underline_.reset();
    if (on) {
        TSpellCheck check(ctx_.Config, ctx_.Database.Files(), ctx_.Prompt);
        if (std::unique_ptr<spell::Speller> speller = check.OpenSpeller()) {
            underline_ = std::make_unique<TSpellUnderline>(*mmKeys, std::move(speller));
        }
    }
    Action(EditorCommand::SpellAsYouType)->setChecked(underline_ != nullptr);
}

void TfrmEditor::RunWordList(bool include) {
    const TSpellCheck check(ctx_.Config, ctx_.Database.Files(), ctx_.Prompt);
    TfrmWords::Execute(this, ctx_.Database.Files(), ctx_.Prompt,
                       include ? check.IncludeList() : check.ExcludeList(), include,
                       ctx_.Config.Boolean("American"));
    if (underline_ != nullptr) {
        SetSpellAsYouType(true);
    }
}

void TfrmEditor::RunDelay() {
    if (const auto text = TfrmDelay::Execute(this, ctx_.Prompt)) {
        InsertTag(QString::fromStdString(*text));
    }
}

void TfrmEditor::RunWaitForKeypress() {
    if (const auto text = TfrmWait::Execute(this, ctx_.Prompt)) {
        InsertTag(QString::fromStdString(*text));
    }
}

void TfrmEditor::RunReplaceWord() {
    // The dialog names the suffix forms after the name as it stands in the
    // box, saved or not; the name itself is taken from the box when saving.
    TTavletHead copy = head_;
    const std::string name = AnsiCodePage().FromUtf8(edtName->text().toStdString());
    copy.Name.Assign(std::string_view(name).substr(0, NameLength));
    NoticeFn notice = ctx_.ShowNotice;
    if (!notice) {
        notice = [this](const std::string& text, const std::string& caption, bool shown) {
            return NoticeBox(this, text, caption, shown);
        };
    }
    const auto word = TfrmReplace::Execute(this, ctx_.Prompt, copy, &ctx_.Config, notice);
    if (!word) {
        return;
    }
    copy.Name = head_.Name;
    if (HeadChanged(head_, copy)) {
        SetModified(true);
    }
    if (mmKeys->toPlainText().trimmed().isEmpty()) {
        mmKeys->setPlainText(QString::fromStdString(*word));
    }
    head_ = copy;
}

void TfrmEditor::RunScope() {
    const auto result = TfrmScope::Execute(this, ctx_.Windows, scopes_, globalScope_ != 0);
    if (!result) {
        return;
    }
    scopes_ = result->scopes;
    globalScope_ = result->global ? 1 : 0;
    SetModified(true);
}

} // namespace tavlets::ui

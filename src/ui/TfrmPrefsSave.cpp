// Settings into the controls, and the controls back into the settings: the
// startup entry, the word lists that moved, the save and the apply.

#include "TfrmPrefs.h"

#include "DialogSupport.h"
#include "ShortcutText.h"

#include "common/TCodePage.h"
#include "config/SettingsCatalogue.h"
#include "store/DataFileMove.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <climits>
#include <filesystem>

namespace tavlets::ui {

namespace {

QString Ansi(const std::string& ansi) {
    return Q(AnsiCodePage().ToUtf8(ansi));
}
std::string Ansi(const QString& text) {
    return AnsiCodePage().FromUtf8(S(text));
}

// The number at the start of the text; 0 when there is none.
std::int32_t LeadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128) {
        ++end;
    }
    bool ok = false;
    const qlonglong value = trimmed.left(end).toLongLong(&ok);
    return ok ? std::int32_t(std::min<qlonglong>(value, INT_MAX)) : 0;
}

// The whole text as a number; nothing when it is not one.
std::optional<std::int32_t> WholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<std::int32_t>(value) : std::nullopt;
}

// Checks one radio button of the set, or none (index out of range).
template <std::size_t N> void CheckOne(std::array<QRadioButton*, N>& buttons, int index) {
    for (std::size_t i = 0; i < N; ++i) {
        QButtonGroup* group = buttons[i]->group();
        const bool exclusive = group != nullptr && group->exclusive();
        if (exclusive) {
            group->setExclusive(false);
        }
        buttons[i]->setChecked(int(i) == index);
        if (exclusive) {
            group->setExclusive(true);
        }
    }
}

template <std::size_t N> int FirstChecked(const std::array<QRadioButton*, N>& buttons, int count) {
    for (int i = 0; i < count; ++i) {
        if (buttons[std::size_t(i)]->isChecked()) {
            return i;
        }
    }
    return -1;
}

} // namespace

void TfrmPrefs::LoadControls() {
    config::TConfigManager& c = ctx_.Config;
    // Activation.
    chkUseTray->setChecked(c.Boolean("Use Tray"));
    chkCloseHides->setChecked(c.Boolean("Close Hides"));
    hotKeyText_ = c.Text("HotKey");
    edtHotKey->setKeySequence(SequenceOfShortcutText(hotKeyText_));
    const int prog = c.Integer("Prog HotKey");
    CheckOne(rbProgHotKey, prog >= 0 && prog <= 6 ? prog : 0);
    chkStayOnTop->setChecked(false);
    // Appearance.
    explorerFont_ = TPrefsFont::Load(c, "Explorer Font");
    scriptFont_ = TPrefsFont::Load(c, "Script Font");
    ShowFontSample(explorerFont_, lblExplorerFont);
    ShowFontSample(scriptFont_, lblScriptFont);
    const int style = c.Integer("Menu Style");
    cbxMenuStyle->setCurrentIndex(style >= 0 && style < cbxMenuStyle->count() ? style : -1);
    const int animation = c.Integer("Menu Animation");
    cbxMenuAnimation->setCurrentIndex(
        animation >= 0 && animation < cbxMenuAnimation->count() ? animation : -1);
    // Dialogs.
    chkPromptSuffixReplace->setChecked(c.Boolean("Prompt Suffix Replace"));
    chkAdvancedFileDialog->setChecked(c.Boolean("Use Advanced File Dialog"));
    // Dictionary.
    (c.Boolean("American") ? rbAmerican : rbBritish)->setChecked(true);
    const QString language = Q(c.Text("Spell Language"));
    if (cbxSpellLanguage->findData(language) < 0) {
        // Kept as it is, though not installed here (settings may be shared).
        cbxSpellLanguage->addItem(language + QStringLiteral(" (not installed)"), language);
    }
    cbxSpellLanguage->setCurrentIndex(cbxSpellLanguage->findData(language));
    chkSpellAsYouType->setChecked(c.Boolean("Spell As You Type"));
    for (std::size_t i = 0; i < wordLists.size(); ++i) {
        wordListPaths_[i] = c.Text(wordLists[i].Setting);
        wordLists[i].Edit->setText(Q(wordListPaths_[i]));
    }
    // File System.
    edtErrorPath->setText(Q(c.Text("Error Path")));
    chkCloseFiles->setChecked(!c.Boolean("Leave Files Open"));
    lblDataFile->setText(Q(c.Text("Current File")));
    chkNetworkMode->setChecked(c.Boolean("Network Mode"));
    chkAutoSync->setChecked(c.Boolean("Auto Sync"));
    edtMinutes->setText(QString::number(c.Integer("Minutes")));
    chkAllUsers->setChecked(false);
    chkBackupOnStart->setChecked(c.Boolean("Backup On Start"));
    chkBackupOnEditorOpen->setChecked(c.Boolean("Backup On Editor Open"));
    chkBackupOnEditorClose->setChecked(c.Boolean("Backup On Editor Close"));
    chkBackupMessage->setChecked(c.Boolean("Backup Message"));
    edtBackupCount->setText(QString::number(c.Integer("Backup Count")));
    cbxBackupLocation->setCurrentIndex(c.Integer("Backup Location") == 0 ? 0 : 1);
    edtBackupPath->setText(Q(c.Text("Backup Folder")));
    // Playback.
    (c.Boolean("Use Suffix") ? rbSuffix : rbPrefix)->setChecked(true);
    edtPrefix->setText(Ansi(c.Text("Prefix")));
    chkPunctuation->setChecked(c.Boolean("Punctuation"));
    edtPunctuation->setText(Ansi(c.Text("Punctuation Chars")));
    chkRetype->setChecked(c.Boolean("Retype"));
    chkSolitary->setChecked(c.Boolean("Solitary Usage"));
    edtSeparators->setText(Ansi(c.Text("Invalid Chars")));
    CheckOne(rbCase, c.Integer("Case Sensitive") - 1);
    chkNoLowercase->setChecked(c.Boolean("No Lowercase"));
    chkNoRemove->setChecked(c.Boolean("No Remove"));
    chkCapsOff->setChecked(c.Boolean("CAPS Off"));
    const int execution = c.Integer("Execution");
    cbxExecution->setCurrentIndex(execution >= 0 && execution <= 2 ? execution : -1);
    chkUseHint->setChecked(c.Boolean("Use Hint"));
    CheckOne(rbHintPosition, c.Integer("Hint Position"));
    const int method = c.Integer("Text Method");
    CheckOne(rbTextMethod, method >= 0 && method <= 2 ? method : 0);
    edtTextDelay->setText(QString::number(c.Integer("Text Delay")));
    chkDelayAfterKeyUp->setChecked(c.Boolean("Delay After Key Up"));
    chkHighSpeedTimer->setChecked(c.Boolean("High Speed Timer"));
    edtClipboardDelay->setText(QString::number(c.Integer("Clipboard Delay")));
    edtBeforeBackspace->setText(QString::number(c.Integer("Before Backspace Delay")));
    edtBetweenBackspace->setText(QString::number(c.Integer("Between Backspace Delay")));
    edtAfterBackspace->setText(QString::number(c.Integer("After Backspace Delay")));
    // Startup.
    chkShowEditor->setChecked(c.Boolean("Show Editor"));
    if (!OnPortableDrive()) {
        startupEntry_ = c.CheckWinStartup();
        chkRunAtStartup->setChecked(startupEntry_);
    }
    chkStartDelay->setChecked(c.Boolean("Use Start Delay"));
    edtStartDelay->setText(QString::number(c.Integer("Startup Delay")));
    edtParameters->setText(Q(c.Text("Startup Command Line Parameters")));
    startDelayUsed_ = c.Boolean("Use Start Delay");
    startDelay_ = c.Integer("Startup Delay");
    startParameters_ = c.Text("Startup Command Line Parameters");
}

bool TfrmPrefs::NumbersValid() {
    struct Box {
        QLineEdit* edit;
        const char* name;
        const char* page;
        QTabWidget* tabs;
        int tab;
    };
    const Box boxes[] = {
        {edtBackupCount, "Keep ... backups", "File System", tabFileSystem, 2},
        {edtClipboardDelay, "Wait ... milliseconds between clipboard commands", "Playback",
         tabPlayback, 2},
        {edtBeforeBackspace, "Wait ... microseconds before sending backspaces", "Playback",
         tabPlayback, 2},
        {edtBetweenBackspace, "Wait ... microseconds between backspaces", "Playback", tabPlayback,
         2},
        {edtAfterBackspace, "Wait ... microseconds after sending backspaces", "Playback",
         tabPlayback, 2},
    };
    for (const Box& box : boxes) {
        const auto number = WholeNumber(box.edit->text());
        if (number && *number >= 0) {
            continue;
        }
        ShowPage(QString::fromUtf8(box.page));
        box.tabs->setCurrentIndex(box.tab);
        box.edit->setFocus();
        box.edit->selectAll();
        ctx_.Prompt.ShowError(ProgramName() + " frmPrefs Error",
                              "The box \"" + std::string(box.name) + "\" on the " +
                                  S(box.tabs->tabText(box.tab)) +
                                  " tab must hold a whole number of 0 or more.\r\n"
                                  "Nothing was saved.");
        return false;
    }
    return true;
}

bool TfrmPrefs::SaveControls() {
    btnOk->setEnabled(false);
    btnApply->setEnabled(false);
    struct Reenable {
        TfrmPrefs* dialog;
        ~Reenable() {
            dialog->btnOk->setEnabled(true);
            dialog->btnApply->setEnabled(true);
        }
    } reenable{this};

    // Every box is checked before anything is copied: a wrong one leaves the
    // settings as they were.
    if (!NumbersValid()) {
        return false;
    }
    CopyActivation();
    CopyDictionary();
    CopyOthers();
    if (!OnPortableDrive()) {
        SaveStartup();
    }
    {
        const config::TConfigBase::UserChange change(ctx_.Config);
        ctx_.Config.SaveSettings(config::grp::All);
    }
    Apply();
    if (chkAllUsers->isChecked() && !OnPortableDrive()) {
        SaveDefaultsForAllUsers();
    }
    return true;
}

void TfrmPrefs::CopyActivation() {
    config::TConfigManager& c = ctx_.Config;
    c.SetBoolean("Use Tray", chkUseTray->isChecked());
    c.SetBoolean("Close Hides", chkCloseHides->isChecked());
    // The stored text stays as it was written while the box shows that key.
    const QKeySequence shown = edtHotKey->keySequence();
    if (shown != SequenceOfShortcutText(hotKeyText_)) {
        hotKeyText_ = ShortcutTextOf(shown);
    }
    c.SetText("HotKey", hotKeyText_);
    const int prog = FirstChecked(rbProgHotKey, 6);
    c.SetInteger("Prog HotKey", prog >= 0 ? prog : (chkUseTray->isChecked() ? 6 : 0));
    explorerFont_.Store(c, "Explorer Font");
    scriptFont_.Store(c, "Script Font");
    if (cbxMenuStyle->currentIndex() >= 0) {
        c.SetInteger("Menu Style", cbxMenuStyle->currentIndex());
    }
    if (cbxMenuAnimation->currentIndex() >= 0) {
        c.SetInteger("Menu Animation", cbxMenuAnimation->currentIndex());
    }
    c.SetBoolean("Prompt Suffix Replace", chkPromptSuffixReplace->isChecked());
    c.SetBoolean("Use Advanced File Dialog", chkAdvancedFileDialog->isChecked());
}

std::string TfrmPrefs::WordListPath(const TWordListRow& row) const {
    std::string path = S(row.Edit->text().trimmed());
    if (path.empty()) {
        const std::string fallback = DefaultText(row.Setting);
        path = ctx_.Config.GetGlobals().ProgramFolder() +
               std::filesystem::path(fallback).filename().string();
    }
    return path;
}

void TfrmPrefs::CopyDictionary() {
    config::TConfigManager& c = ctx_.Config;
    platform::FileSystem& files = c.GetGlobals().Files();
    c.SetBoolean("American", rbAmerican->isChecked());
    c.SetText("Spell Language", cbxSpellLanguage->currentData().toString().toStdString());
    c.SetBoolean("Spell As You Type", chkSpellAsYouType->isChecked());
    std::array<std::string, 4> paths;
    int moved = 0;
    for (std::size_t i = 0; i < wordLists.size(); ++i) {
        paths[i] = WordListPath(wordLists[i]);
        wordLists[i].Edit->setText(Q(paths[i]));
        if (paths[i] != wordListPaths_[i] && files.Exists(wordListPaths_[i])) {
            ++moved;
        }
    }
    if (moved > 0) {
        const std::string s = moved > 1 ? "s" : "";
        if (ctx_.Prompt.Ask(ProgramName() + ": Move dictionary file" + s + "?",
                            "The location of a dictionary file containing included or excluded "
                            "words has changed.\r\nDo you want to move the file" +
                                s + " to the new location?",
                            PromptButtons::YesNo, PromptIcon::Warning) == PromptAnswer::Yes) {
            for (std::size_t i = 0; i < wordLists.size(); ++i) {
                if (paths[i] != wordListPaths_[i] && files.Exists(wordListPaths_[i])) {
                    // The setting names the list's new place before the old
                    // one goes.
                    store::MoveDataFile(files, ctx_.Prompt, wordListPaths_[i], paths[i], [&] {
                        c.SetText(wordLists[i].Setting, paths[i]);
                        c.SaveSetting(wordLists[i].Setting);
                        return true;
                    });
                }
            }
        }
    }
    for (std::size_t i = 0; i < wordLists.size(); ++i) {
        c.SetText(wordLists[i].Setting, paths[i]);
        wordListPaths_[i] = paths[i];
    }
}

void TfrmPrefs::CopyOthers() {
    config::TConfigManager& c = ctx_.Config;
    c.SetText("Error Path", S(edtErrorPath->text()));
    c.SetBoolean("Leave Files Open", !chkCloseFiles->isChecked());
    c.SetBoolean("Network Mode", chkNetworkMode->isChecked());
    c.SetBoolean("Auto Sync", chkAutoSync->isChecked());
    c.SetInteger("Minutes", LeadingNumber(edtMinutes->text()));
    c.SetBoolean("Backup On Start", chkBackupOnStart->isChecked());
    c.SetBoolean("Backup On Editor Open", chkBackupOnEditorOpen->isChecked());
    c.SetBoolean("Backup On Editor Close", chkBackupOnEditorClose->isChecked());
    c.SetBoolean("Backup Message", chkBackupMessage->isChecked());
    c.SetInteger("Backup Count", *WholeNumber(edtBackupCount->text()));
    c.SetInteger("Backup Location", cbxBackupLocation->currentIndex() == 0 ? 0 : 1);
    c.SetText("Backup Folder", S(edtBackupPath->text()));

    c.SetBoolean("Use Suffix", rbSuffix->isChecked());
    c.SetText("Prefix", Ansi(edtPrefix->text()));
    c.SetBoolean("Punctuation", chkPunctuation->isChecked());
    c.SetText("Punctuation Chars", Ansi(edtPunctuation->text()));
    c.SetBoolean("Retype", chkRetype->isChecked());
    c.SetBoolean("Solitary Usage", chkSolitary->isChecked());
    c.SetText("Invalid Chars", Ansi(edtSeparators->text()));
    const int rule = FirstChecked(rbCase, 2);
    c.SetInteger("Case Sensitive", rule >= 0 ? rule + 1 : 3);
    c.SetBoolean("No Lowercase", chkNoLowercase->isChecked());
    c.SetBoolean("No Remove", chkNoRemove->isChecked());
    c.SetBoolean("CAPS Off", chkCapsOff->isChecked());
    if (cbxExecution->currentIndex() >= 0) {
        c.SetInteger("Execution", cbxExecution->currentIndex());
    }
    c.SetBoolean("Use Hint", chkUseHint->isChecked());
    const int position = FirstChecked(rbHintPosition, 8);
    c.SetInteger("Hint Position", position >= 0 ? position : 8);
    const int method = FirstChecked(rbTextMethod, 2);
    c.SetInteger("Text Method", method >= 0 ? method : 2);
    c.SetInteger("Text Delay", LeadingNumber(edtTextDelay->text()));
    c.SetBoolean("Delay After Key Up", chkDelayAfterKeyUp->isChecked());
    c.SetBoolean("High Speed Timer", chkHighSpeedTimer->isChecked());
    c.SetInteger("Clipboard Delay", *WholeNumber(edtClipboardDelay->text()));
    c.SetInteger("Before Backspace Delay", *WholeNumber(edtBeforeBackspace->text()));
    c.SetInteger("Between Backspace Delay", *WholeNumber(edtBetweenBackspace->text()));
    c.SetInteger("After Backspace Delay", *WholeNumber(edtAfterBackspace->text()));

    c.SetBoolean("Show Editor", chkShowEditor->isEnabled() && chkShowEditor->isChecked());
    c.SetBoolean("Use Start Delay", chkStartDelay->isChecked());
    c.SetInteger("Startup Delay", WholeNumber(edtStartDelay->text()).value_or(0));
    c.SetText("Startup Command Line Parameters", S(edtParameters->text()));
}

void TfrmPrefs::SaveStartup() {
    config::TConfigManager& c = ctx_.Config;
    const bool wanted = chkRunAtStartup->isChecked();
    const bool useDelay = c.Boolean("Use Start Delay");
    const int delay = c.Integer("Startup Delay");
    const std::string parameters = c.Text("Startup Command Line Parameters");
    if (c.CheckWinStartup() == wanted && useDelay == startDelayUsed_ && delay == startDelay_ &&
        parameters == startParameters_) {
        return;
    }
    if (c.SetWinStartup(wanted, useDelay, delay, parameters)) {
        startupEntry_ = wanted;
        startDelayUsed_ = useDelay;
        startDelay_ = delay;
        startParameters_ = parameters;
    }
}

void TfrmPrefs::Apply() {
    if (ctx_.Applied) {
        ctx_.Applied();
    }
}

void TfrmPrefs::SaveDefaultsForAllUsers() {
    // The settings as just saved become every user's defaults; a failure is
    // told by the copy itself.
    ctx_.Config.SaveDefaultsForAllUsers();
}

} // namespace tavlets::ui

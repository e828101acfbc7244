// The enabling rules, Reset Page's values for each tab, and the buttons
// inside the pages.

#include "TfrmPrefs.h"

#include "DialogSupport.h"
#include "ShortcutText.h"

#include "common/TCodePage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

namespace tavlets::ui {

namespace {

// A disabled edit box is painted like a button, an enabled one like a window.
void EnableEdit(QLineEdit* edit, bool on) {
    edit->setEnabled(on);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base,
                     edit->parentWidget()->palette().color(on ? QPalette::Base : QPalette::Button));
    edit->setPalette(palette);
}

void ShowHeading(const TPrefsHeading& heading, bool shown) {
    heading.Box->setVisible(shown);
}

std::string FolderPart(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

void TfrmPrefs::ConnectRules() {
    const auto rule = [this] { EnableDisable(); };
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             chkUseTray, chkNetworkMode, chkAutoSync, chkPunctuation, chkSolitary, chkUseHint,
             chkRunAtStartup, chkStartDelay, chkShowEditor, rbAmerican, rbBritish, rbPrefix,
             rbSuffix, chkAllUsers}) {
        connect(button, &QAbstractButton::clicked, this, rule);
        connect(button, &QAbstractButton::toggled, this, rule);
    }
    for (QRadioButton* button : rbProgHotKey) {
        connect(button, &QAbstractButton::toggled, this, rule);
    }
    for (QRadioButton* button : rbCase) {
        connect(button, &QAbstractButton::toggled, this, rule);
    }
    for (QRadioButton* button : rbTextMethod) {
        connect(button, &QAbstractButton::toggled, this, rule);
    }
    connect(cbxBackupLocation, &QComboBox::currentIndexChanged, this, rule);
    connect(edtPrefix, &QLineEdit::textChanged, this, rule);
}

void TfrmPrefs::EnableDisable() {
    chkStayOnTop->setVisible(false);
    chkStayOnTop->setEnabled(false);

    // Activation.
    QRadioButton* trayOnly = rbProgHotKey[6];
    trayOnly->setEnabled(chkUseTray->isChecked());
    if (!trayOnly->isEnabled() && trayOnly->isChecked()) {
        rbProgHotKey[0]->setChecked(true);
    }

    // Dictionary.
    for (const TWordListRow& row : wordLists) {
        const bool on = row.American ? rbAmerican->isChecked() : rbBritish->isChecked();
        EnableEdit(row.Edit, on);
        row.Browse->setEnabled(on);
        row.AddWords->setEnabled(on);
        row.Label->setEnabled(on);
    }

    // Network.
    chkAutoSync->setEnabled(chkNetworkMode->isChecked());
    const bool minutes = chkNetworkMode->isChecked() && chkAutoSync->isChecked();
    EnableEdit(edtMinutes, minutes);
    lblSyncEvery->setEnabled(minutes);
    lblMinutes->setEnabled(minutes);
    ShowHeading(hdgNetworkedUsers, !OnPortableDrive());
    chkAllUsers->setVisible(!OnPortableDrive());

    // Backup.
    const bool specific = cbxBackupLocation->currentIndex() == 1;
    lblBackupPath->setEnabled(specific);
    EnableEdit(edtBackupPath, specific);
    btnBackupPath->setEnabled(specific);

    // Data file.
    btnMoveDataFile->setEnabled(static_cast<bool>(ctx_.MoveCurrentFile));

    // General.
    const bool prefix = rbPrefix->isChecked();
    EnableEdit(edtPrefix, prefix);
    lblPrefix->setEnabled(prefix);
    chkSolitary->setEnabled(!(prefix && !edtPrefix->text().isEmpty()));
    chkPunctuation->setEnabled(!prefix);
    chkRetype->setEnabled(!prefix);
    EnableEdit(edtPunctuation, chkPunctuation->isChecked() && chkPunctuation->isEnabled());
    chkNoLowercase->setEnabled(rbCase[0]->isChecked());

    // Hint.
    for (QRadioButton* button : rbHintPosition) {
        button->setEnabled(chkUseHint->isChecked());
    }

    // Delays.
    EnableEdit(edtTextDelay, rbTextMethod[1]->isChecked());

    // Startup.
    const bool portable = OnPortableDrive();
    ShowHeading(hdgWindowsStartup, !portable);
    for (QWidget* w : std::initializer_list<QWidget*>{chkRunAtStartup, chkStartDelay, edtStartDelay,
                                                      lblSeconds, lblParameters, edtParameters}) {
        w->setVisible(!portable);
    }
    chkShowEditor->setEnabled(!rbProgHotKey[0]->isChecked());
    if (!portable) {
        const bool run = chkRunAtStartup->isChecked();
        chkStartDelay->setEnabled(run);
        EnableEdit(edtStartDelay, run && chkStartDelay->isChecked());
        lblSeconds->setEnabled(run);
        lblParameters->setEnabled(run);
        EnableEdit(edtParameters, run);
    }
}

void TfrmPrefs::ResetActivation() {
    chkUseTray->setChecked(true);
    chkCloseHides->setChecked(true);
    edtHotKey->setKeySequence(SequenceOfShortcutText("Alt+`"));
    rbProgHotKey[1]->setChecked(true);
}

void TfrmPrefs::ResetAppearance() {
    explorerFont_ = TPrefsFont{};
    scriptFont_ = TPrefsFont{};
    ShowFontSample(explorerFont_, lblExplorerFont);
    ShowFontSample(scriptFont_, lblScriptFont);
    cbxMenuStyle->setCurrentIndex(0);
    cbxMenuAnimation->setCurrentIndex(0);
}

void TfrmPrefs::ResetDialogs() {
    chkPromptSuffixReplace->setChecked(true);
    chkAdvancedFileDialog->setChecked(true);
}

void TfrmPrefs::ResetDictionary() {
    rbAmerican->setChecked(true);
    cbxSpellLanguage->setCurrentIndex(0);
    chkSpellAsYouType->setChecked(false);
    for (TWordListRow& row : wordLists) {
        row.Edit->setText(Q(DefaultText(row.Setting)));
    }
}

void TfrmPrefs::ResetFilePaths() {
    edtErrorPath->setText(Q(DefaultText("Error Path")));
    chkCloseFiles->setChecked(false);
}

void TfrmPrefs::ResetNetwork() {
    chkNetworkMode->setChecked(true);
    chkAutoSync->setChecked(true);
    edtMinutes->setText(QStringLiteral("10"));
    chkAllUsers->setChecked(false);
}

void TfrmPrefs::ResetBackup() {
    chkBackupOnStart->setChecked(false);
    chkBackupOnEditorOpen->setChecked(false);
    chkBackupOnEditorClose->setChecked(true);
    chkBackupMessage->setChecked(true);
    edtBackupCount->setText(QStringLiteral("10"));
    cbxBackupLocation->setCurrentIndex(1);
    edtBackupPath->setText(Q(DefaultText("Backup Folder")));
}

void TfrmPrefs::ResetGeneral() {
    rbPrefix->setChecked(true);
    edtPrefix->setText(QStringLiteral("//"));
    chkPunctuation->setChecked(true);
    chkRetype->setChecked(true);
    chkSolitary->setChecked(false);
    rbCase[2]->setChecked(true);
    chkNoLowercase->setChecked(false);
    chkNoRemove->setChecked(false);
    chkCapsOff->setChecked(true);
    cbxExecution->setCurrentIndex(1);
    edtSeparators->setText(QStringLiteral("~(|{}[:"));
    edtPunctuation->setText(QStringLiteral("!\"'),-.:;?]`"));
}

void TfrmPrefs::ResetHint() {
    chkUseHint->setChecked(true);
    rbHintPosition[0]->setChecked(true);
}

void TfrmPrefs::ResetDelays() {
    rbTextMethod[1]->setChecked(true);
    edtTextDelay->setText(QStringLiteral("300"));
    chkHighSpeedTimer->setChecked(true);
    chkDelayAfterKeyUp->setChecked(true);
    edtClipboardDelay->setText(QStringLiteral("250"));
    for (QLineEdit* edit : {edtBeforeBackspace, edtBetweenBackspace, edtAfterBackspace}) {
        edit->setText(edtTextDelay->text());
    }
}

void TfrmPrefs::ResetStartup() {
    chkShowEditor->setChecked(true);
    chkRunAtStartup->setChecked(true);
    chkStartDelay->setChecked(false);
    edtStartDelay->setText(QStringLiteral("0"));
}

void TfrmPrefs::ShowFontSample(const TPrefsFont& font, QLabel* sample) {
    sample->setText(Q(font.Describe()));
    sample->setFont(font.ToQFont());
}

void TfrmPrefs::ChangeFont(TPrefsFont& font, QLabel* sample) {
    if (const std::optional<QFont> chosen = ChooseFont(font.ToQFont())) {
        font.TakeFrom(*chosen);
        ShowFontSample(font, sample);
    }
}

void TfrmPrefs::BrowseWordList(TWordListRow& row) {
    FileChoice choice;
    choice.caption = "Open";
    choice.filter = "Word Lists (*.tlx)|*.tlx|All Files (*.*)|*.*";
    choice.initialFolder = FolderPart(S(row.Edit->text().trimmed()));
    choice.defaultName = "";
    const std::optional<std::string> chosen = ctx_.Prompt.ChooseFile(choice);
    if (chosen && !chosen->empty()) {
        row.Edit->setText(Q(*chosen));
    }
}

void TfrmPrefs::BrowseFolder(QLineEdit* edit, const std::string& title) {
    if (const std::optional<std::string> folder = ChooseFolder(title, S(edit->text()))) {
        edit->setText(Q(*folder));
    }
}

void TfrmPrefs::MoveDataFile() {
    if (!ctx_.MoveCurrentFile) {
        return;
    }
    const std::string current = ctx_.Config.Text("Current File");
    const std::optional<std::string> folder =
        ChooseFolder("Move the Data File to", FolderPart(current));
    if (!folder || folder->empty()) {
        return;
    }
    ctx_.MoveCurrentFile(*folder);
    lblDataFile->setText(Q(ctx_.Config.Text("Current File")));
}

} // namespace tavlets::ui

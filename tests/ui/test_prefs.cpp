// The Preferences dialog: every control comes up with its setting and goes
// back into it on OK; Cancel and a wrong number box store nothing; Reset Page
// and the enabling rules; the key filters; the word lists that move; the
// startup entry; the portable drive; F1 on every tab.

#include "PrefsFixture.h"

#include "ShortcutText.h"
#include "THelp.h"
#include "THelpViewer.h"
#include "shell/THotKeyText.h"

#include "common/TCodePage.h"

#include <QAbstractButton>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace tavlets;
using namespace tavlets::testing;
using ui::TfrmPrefs;
using P = PrefsTest;

namespace {

// Reads the whole file in binary mode, so line endings come back exactly as written. A missing or
// unreadable file gives an empty string rather than an error, which lets tests compare contents
// without first checking that the file exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates any missing parent folders first, so a test can write into a subfolder of its fresh
// temporary tree. Binary mode keeps "\n" as a single byte, and an existing file is truncated and
// replaced rather than appended to.
void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// One setting, a value other than its default, how the dialog shows it and
// how a user puts it into the dialog.
struct Row {
    // The setting's name as the config knows it; the same name goes to SetFromText, MemoryText,
    // StoredText and the stored settings' Value.
    const char* setting;
    // Text form of a non-default value. OkStoresWhatEveryControlHolds first asserts that memory
    // does not already hold it, so every row proves a real change.
    std::string value;
    // Reads the control back as text in the same form as value, so a plain string comparison
    // decides the check.
    std::function<std::string(TfrmPrefs&)> shown;
    // Puts the value into the dialog the way a user would, through the widget itself. It may do
    // nothing when an earlier row's entry already covers this setting.
    std::function<void(TfrmPrefs&)> enter;
};

// Answer handed back by the stubbed font chooser. Its name, its size of 14 and its bold flag match
// the Explorer Font, Script Font Size and Script Font Bold rows, so one answer serves all three
// rows.
QFont Courier14() {
    QFont font(QStringLiteral("Courier"));
    font.setPointSize(14);
    font.setBold(true);
    return font;
}

// Builds the table afresh on each call, and the tests walk it several times in the same order.
// Some rows map values rather than copying them. Case Sensitive "2" is radio index 1 plus one.
// Leave Files Open "1" is chkCloseFiles unchecked. American "0" is entered by checking British.
// American Include is typed with spaces around it yet expected back trimmed, so saving must trim
// the box.
std::vector<Row> Rows() {
    using P = PrefsTest;
    return {
        {"Use Tray", "0", [](TfrmPrefs& d) { return P::On(d.chkUseTray); },
         [](TfrmPrefs& d) { d.chkUseTray->setChecked(false); }},
        {"Close Hides", "0", [](TfrmPrefs& d) { return P::On(d.chkCloseHides); },
         [](TfrmPrefs& d) { d.chkCloseHides->setChecked(false); }},
        {"HotKey", "Shift+Ctrl+F9",
         [](TfrmPrefs& d) { return ui::ShortcutTextOf(d.edtHotKey->keySequence()); },
         [](TfrmPrefs& d) {
             // Typed as Ctrl+Shift+F9 but expected as "Shift+Ctrl+F9", because ShortcutTextOf
             // writes Shift before Ctrl whatever order the modifiers are given in.
             d.edtHotKey->setKeySequence(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
         }},
        {"Prog HotKey", "4", [](TfrmPrefs& d) { return P::Checked(d.rbProgHotKey); },
         [](TfrmPrefs& d) { d.rbProgHotKey[4]->setChecked(true); }},
        {"Explorer Font", "Courier", [](TfrmPrefs& d) { return d.ExplorerFont().Name; },
         [](TfrmPrefs& d) {
             // Replaces the font dialog with a stub. A filled optional means a font was chosen, so
             // clicking the button needs no real dialog and no user.
             d.ChooseFont = [](const QFont&) { return std::optional<QFont>(Courier14()); };
             // The click stores the chosen font in the dialog's own copy, which ExplorerFont()
             // reads back. The setting itself is written only when the dialog saves.
             d.btnExplorerFont->click();
         }},
        {"Script Font Size", "14", [](TfrmPrefs& d) { return std::to_string(d.ScriptFont().Size); },
         [](TfrmPrefs& d) {
             // Same stub for the script font. The single click sets both size 14 and bold, which
             // is why the Script Font Bold row enters nothing itself.
             d.ChooseFont = [](const QFont&) { return std::optional<QFont>(Courier14()); };
             d.btnScriptFont->click();
         }},
        {"Script Font Bold", "1", [](TfrmPrefs& d) { return d.ScriptFont().Bold ? "1" : "0"; },
         [](TfrmPrefs&) {}}, // entered with the size
        {"Menu Style", "3", [](TfrmPrefs& d) { return P::Index(d.cbxMenuStyle); },
         [](TfrmPrefs& d) { d.cbxMenuStyle->setCurrentIndex(3); }},
        {"Menu Animation", "2", [](TfrmPrefs& d) { return P::Index(d.cbxMenuAnimation); },
         [](TfrmPrefs& d) { d.cbxMenuAnimation->setCurrentIndex(2); }},
        {"Prompt Suffix Replace", "0", [](TfrmPrefs& d) { return P::On(d.chkPromptSuffixReplace); },
         [](TfrmPrefs& d) { d.chkPromptSuffixReplace->setChecked(false); }},
        {"Use Advanced File Dialog", "0",
         [](TfrmPrefs& d) { return P::On(d.chkAdvancedFileDialog); },
         [](TfrmPrefs& d) { d.chkAdvancedFileDialog->setChecked(false); }},
        {"American", "0", [](TfrmPrefs& d) { return P::On(d.rbAmerican); },
         [](TfrmPrefs& d) { d.rbBritish->setChecked(true); }},
        {"American Include", "/lists/a.tlx",
         [](TfrmPrefs& d) { return P::Text(d.wordLists[0].Edit); },
         [](TfrmPrefs& d) { d.wordLists[0].Edit->setText(QStringLiteral(" /lists/a.tlx ")); }},
        {"British Include", "/lists/b.tlx",
         [](TfrmPrefs& d) { return P::Text(d.wordLists[1].Edit); },
         [](TfrmPrefs& d) { d.wordLists[1].Edit->setText(QStringLiteral("/lists/b.tlx")); }},
        {"American Exclude", "/lists/c.tlx",
         [](TfrmPrefs& d) { return P::Text(d.wordLists[2].Edit); },
         [](TfrmPrefs& d) { d.wordLists[2].Edit->setText(QStringLiteral("/lists/c.tlx")); }},
        {"British Exclude", "/lists/d.tlx",
         [](TfrmPrefs& d) { return P::Text(d.wordLists[3].Edit); },
         [](TfrmPrefs& d) { d.wordLists[3].Edit->setText(QStringLiteral("/lists/d.tlx")); }},
        {"Spell Language", "de_DE",
         [](TfrmPrefs& d) { return d.cbxSpellLanguage->currentData().toString().toStdString(); },
         [](TfrmPrefs& d) {
             // Selects the item by its visible text. The row's shown reads currentData instead, so
             // this check also requires the installed item's data to hold the bare code "de_DE".
             d.cbxSpellLanguage->setCurrentIndex(d.cbxSpellLanguage->findText("de_DE"));
         }},
        {"Spell As You Type", "1", [](TfrmPrefs& d) { return P::On(d.chkSpellAsYouType); },
         [](TfrmPrefs& d) { d.chkSpellAsYouType->setChecked(true); }},
        {"Error Path", "/crash/", [](TfrmPrefs& d) { return P::Text(d.edtErrorPath); },
         [](TfrmPrefs& d) { d.edtErrorPath->setText(QStringLiteral("/crash/")); }},
        {"Leave Files Open", "0",
         [](TfrmPrefs& d) { return d.chkCloseFiles->isChecked() ? "0" : "1"; },
         [](TfrmPrefs& d) { d.chkCloseFiles->setChecked(true); }},
        {"Network Mode", "0", [](TfrmPrefs& d) { return P::On(d.chkNetworkMode); },
         [](TfrmPrefs& d) { d.chkNetworkMode->setChecked(false); }},
        {"Auto Sync", "0", [](TfrmPrefs& d) { return P::On(d.chkAutoSync); },
         [](TfrmPrefs& d) { d.chkAutoSync->setChecked(false); }},
        {"Minutes", "25", [](TfrmPrefs& d) { return P::Text(d.edtMinutes); },
         [](TfrmPrefs& d) { d.edtMinutes->setText(QStringLiteral("25")); }},
        {"Backup On Start", "1", [](TfrmPrefs& d) { return P::On(d.chkBackupOnStart); },
         [](TfrmPrefs& d) { d.chkBackupOnStart->setChecked(true); }},
        {"Backup On Editor Open", "1", [](TfrmPrefs& d) { return P::On(d.chkBackupOnEditorOpen); },
         [](TfrmPrefs& d) { d.chkBackupOnEditorOpen->setChecked(true); }},
        {"Backup On Editor Close", "0",
         [](TfrmPrefs& d) { return P::On(d.chkBackupOnEditorClose); },
         [](TfrmPrefs& d) { d.chkBackupOnEditorClose->setChecked(false); }},
        {"Backup Message", "0", [](TfrmPrefs& d) { return P::On(d.chkBackupMessage); },
         [](TfrmPrefs& d) { d.chkBackupMessage->setChecked(false); }},
        {"Backup Count", "4", [](TfrmPrefs& d) { return P::Text(d.edtBackupCount); },
         [](TfrmPrefs& d) { d.edtBackupCount->setText(QStringLiteral("4")); }},
        {"Backup Location", "0", [](TfrmPrefs& d) { return P::Index(d.cbxBackupLocation); },
         [](TfrmPrefs& d) { d.cbxBackupLocation->setCurrentIndex(0); }},
        {"Backup Folder", "/bak", [](TfrmPrefs& d) { return P::Text(d.edtBackupPath); },
         [](TfrmPrefs& d) { d.edtBackupPath->setText(QStringLiteral("/bak")); }},
        {"Use Suffix", "1", [](TfrmPrefs& d) { return P::On(d.rbSuffix); },
         [](TfrmPrefs& d) { d.rbSuffix->setChecked(true); }},
        {"Prefix", ";;", [](TfrmPrefs& d) { return P::Text(d.edtPrefix); },
         [](TfrmPrefs& d) { d.edtPrefix->setText(QStringLiteral(";;")); }},
        {"Punctuation", "0", [](TfrmPrefs& d) { return P::On(d.chkPunctuation); },
         [](TfrmPrefs& d) { d.chkPunctuation->setChecked(false); }},
        {"Punctuation Chars", "!?\xE9", [](TfrmPrefs& d) { return P::Text(d.edtPunctuation); },
         [](TfrmPrefs& d) { d.edtPunctuation->setText(QStringLiteral("!?\u00E9")); }},
        {"Retype", "0", [](TfrmPrefs& d) { return P::On(d.chkRetype); },
         [](TfrmPrefs& d) { d.chkRetype->setChecked(false); }},
        {"Solitary Usage", "1", [](TfrmPrefs& d) { return P::On(d.chkSolitary); },
         [](TfrmPrefs& d) { d.chkSolitary->setChecked(true); }},
        {"Invalid Chars", "~(", [](TfrmPrefs& d) { return P::Text(d.edtSeparators); },
         [](TfrmPrefs& d) { d.edtSeparators->setText(QStringLiteral("~(")); }},
        {"Case Sensitive", "2",
         [](TfrmPrefs& d) { return std::to_string(std::stoi(P::Checked(d.rbCase)) + 1); },
         [](TfrmPrefs& d) { d.rbCase[1]->setChecked(true); }},
        {"No Lowercase", "1", [](TfrmPrefs& d) { return P::On(d.chkNoLowercase); },
         [](TfrmPrefs& d) { d.chkNoLowercase->setChecked(true); }},
        {"No Remove", "1", [](TfrmPrefs& d) { return P::On(d.chkNoRemove); },
         [](TfrmPrefs& d) { d.chkNoRemove->setChecked(true); }},
        {"CAPS Off", "0", [](TfrmPrefs& d) { return P::On(d.chkCapsOff); },
         [](TfrmPrefs& d) { d.chkCapsOff->setChecked(false); }},
        {"Execution", "2", [](TfrmPrefs& d) { return P::Index(d.cbxExecution); },
         [](TfrmPrefs& d) { d.cbxExecution->setCurrentIndex(2); }},
        {"Use Hint", "0", [](TfrmPrefs& d) { return P::On(d.chkUseHint); },
         [](TfrmPrefs& d) { d.chkUseHint->setChecked(false); }},
        {"Hint Position", "5", [](TfrmPrefs& d) { return P::Checked(d.rbHintPosition); },
         [](TfrmPrefs& d) { d.rbHintPosition[5]->setChecked(true); }},
        {"Text Method", "2", [](TfrmPrefs& d) { return P::Checked(d.rbTextMethod); },
         [](TfrmPrefs& d) { d.rbTextMethod[2]->setChecked(true); }},
        {"Text Delay", "1200", [](TfrmPrefs& d) { return P::Text(d.edtTextDelay); },
         [](TfrmPrefs& d) { d.edtTextDelay->setText(QStringLiteral("1200")); }},
        {"Delay After Key Up", "0", [](TfrmPrefs& d) { return P::On(d.chkDelayAfterKeyUp); },
         [](TfrmPrefs& d) { d.chkDelayAfterKeyUp->setChecked(false); }},
        {"High Speed Timer", "0", [](TfrmPrefs& d) { return P::On(d.chkHighSpeedTimer); },
         [](TfrmPrefs& d) { d.chkHighSpeedTimer->setChecked(false); }},
        {"Clipboard Delay", "90", [](TfrmPrefs& d) { return P::Text(d.edtClipboardDelay); },
         [](TfrmPrefs& d) { d.edtClipboardDelay->setText(QStringLiteral("90")); }},
        {"Before Backspace Delay", "11", [](TfrmPrefs& d) { return P::Text(d.edtBeforeBackspace); },
         [](TfrmPrefs& d) { d.edtBeforeBackspace->setText(QStringLiteral("11")); }},
        {"Between Backspace Delay", "12",
         [](TfrmPrefs& d) { return P::Text(d.edtBetweenBackspace); },
         [](TfrmPrefs& d) { d.edtBetweenBackspace->setText(QStringLiteral("12")); }},
        {"After Backspace Delay", "13", [](TfrmPrefs& d) { return P::Text(d.edtAfterBackspace); },
         [](TfrmPrefs& d) { d.edtAfterBackspace->setText(QStringLiteral("13")); }},
        {"Show Editor", "0", [](TfrmPrefs& d) { return P::On(d.chkShowEditor); },
         [](TfrmPrefs& d) { d.chkShowEditor->setChecked(false); }},
        {"Use Start Delay", "1", [](TfrmPrefs& d) { return P::On(d.chkStartDelay); },
         [](TfrmPrefs& d) { d.chkStartDelay->setChecked(true); }},
        {"Startup Delay", "30", [](TfrmPrefs& d) { return P::Text(d.edtStartDelay); },
         [](TfrmPrefs& d) { d.edtStartDelay->setText(QStringLiteral("30")); }},
        {"Startup Command Line Parameters", "/HIDE /F x.tvx",
         [](TfrmPrefs& d) { return P::Text(d.edtParameters); },
         [](TfrmPrefs& d) { d.edtParameters->setText(QStringLiteral("/HIDE /F x.tvx")); }},
    };
}

// The widgets show UTF-8; the three character settings hold ANSI bytes.
std::string Shown(const Row& row, TfrmPrefs& d) {
    // The widget text comes back as UTF-8.
    std::string text = row.shown(d);
    // Only this row is converted. Its value ends in a byte written in the ANSI code page, while
    // its entry puts the same character in as a Unicode escape.
    if (std::string(row.setting) == "Punctuation Chars") {
        // Converts the UTF-8 widget text to ANSI bytes so that it compares equal to the row's
        // value.
        text = AnsiCodePage().FromUtf8(text);
    }
    return text;
}

} // namespace

// Checks reading in: every row's value is stored first, then one dialog is made, and each control
// must show its value.
TEST_F(PrefsTest, EveryControlComesUpWithItsStoredValue) {
    for (const Row& row : Rows()) {
        // Stops the test at the first row whose name or text the config does not accept, and names
        // that row in the failure.
        ASSERT_TRUE(config->SetFromText(row.setting, row.value)) << row.setting;
    }
    // Made only after every value is stored, so the dialog finds all of them as it comes up.
    TfrmPrefs& d = Make();
    for (const Row& row : Rows()) {
        EXPECT_EQ(Shown(row, d), row.value) << row.setting;
    }
    // Seven pages in the list, the same seven names that EveryTabHasAHelpPage walks.
    EXPECT_EQ(d.lbxPages->count(), 7);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Tavlets Preferences"));
}

// Checks writing back: each row is entered into a fresh dialog, OK is pressed, and each saved
// setting must read back as its row's text.
TEST_F(PrefsTest, OkStoresWhatEveryControlHolds) {
    for (const Row& row : Rows()) {
        // Precondition: no row's value may equal what memory holds at the start. Otherwise a
        // control that was never copied back would still pass the final comparison.
        ASSERT_NE(MemoryText(row.setting), row.value) << row.setting << " starts at its value";
    }
    TfrmPrefs& d = Make();
    for (const Row& row : Rows()) {
        // Rows are entered in table order. The Script Font Bold row depends on the Script Font
        // Size entry having already run.
        row.enter(d);
    }
    // OK saves and closes. The fixture's applied counter records each time the settings are handed
    // on to the program.
    d.btnOk->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(applied, 1);
    // Reads the settings as saved rather than what memory holds. ValueText turns each saved value
    // into the same text form the table uses.
    const auto stored = Stored();
    for (const Row& row : Rows()) {
        EXPECT_EQ(config::TConfigManager::ValueText(stored->Value(row.setting)), row.value)
            << row.setting;
    }
    // The save raised no message box at all, even though all four word list paths changed.
    EXPECT_TRUE(prompt.Asked().empty());
}

// Checks that Cancel throws away every entered row, and that a font dialog closed without a choice
// changes nothing.
TEST_F(PrefsTest, CancelAndACancelledFontDialogStoreNothing) {
    TfrmPrefs& d = Make();
    for (const Row& row : Rows()) {
        row.enter(d);
    }
    // An empty optional stands for a font dialog closed without choosing.
    d.ChooseFont = [](const QFont&) { return std::optional<QFont>(); };
    d.btnExplorerFont->click();
    // The font chosen earlier by the Explorer Font row stays in the dialog's copy, because the
    // cancelled choice replaced nothing.
    EXPECT_EQ(d.ExplorerFont().Name, "Courier") << "a cancelled font dialog keeps the copy";
    d.btnCancel->click();
    EXPECT_FALSE(d.isVisible());
    // Nothing was applied: applied stays at zero after Cancel.
    EXPECT_EQ(applied, 0);
    for (const Row& row : Rows()) {
        // Every setting in memory still differs from its row value, so no control was copied back
        // at all.
        EXPECT_NE(MemoryText(row.setting), row.value) << row.setting;
    }
    // No user settings file was ever created, so nothing reached the disk either.
    EXPECT_FALSE(std::filesystem::exists(UserHivePath()));
}

// A dictionary chosen on another machine that this one lacks is shown as
// such and kept; Reset Page goes back to the English ones.
TEST_F(PrefsTest, AChosenDictionaryThatIsNotInstalledIsKept) {
    // SetText stores the raw text, here a language that the fixture's dictionaries do not include.
    config->SetText("Spell Language", "fr_FR");
    TfrmPrefs& d = Make();
    // Four items: the English default, the two installed dictionaries, and one item added for the
    // stored language that is missing.
    ASSERT_EQ(d.cbxSpellLanguage->count(), 4); // English, de_DE, en_US, fr_FR
    // The added item is labelled with a "(not installed)" suffix, while its data keeps the bare
    // code.
    EXPECT_EQ(d.cbxSpellLanguage->currentText(), QStringLiteral("fr_FR (not installed)"));
    // Apply saves the bare code, not the visible label, so the choice survives on this machine.
    d.btnApply->click();
    EXPECT_EQ(StoredText("Spell Language"), "fr_FR");

    // Reset Page acts on the page shown, so the Dictionary page is selected first.
    d.ShowPage(QStringLiteral("Dictionary"));
    // The scripted Yes answers the confirmation question that Reset Page asks before changing
    // anything.
    prompt.ScriptAnswer(PromptAnswer::Yes);
    d.btnReset->click();
    d.btnOk->click();
    // After the reset the saved language is the empty text, the value the combo's default entry
    // stands for.
    EXPECT_EQ(StoredText("Spell Language"), "");
}

// Apply saves and applies but leaves the dialog open with OK and Apply still usable. Each click
// applies again, even with no change since the last one.
TEST_F(PrefsTest, ApplySavesAndAppliesWithoutClosing) {
    TfrmPrefs& d = Make();
    d.rbSuffix->setChecked(true);
    d.btnApply->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(StoredText("Use Suffix"), "1");
    EXPECT_TRUE(d.btnOk->isEnabled());
    EXPECT_TRUE(d.btnApply->isEnabled());
    d.btnApply->click();
    EXPECT_EQ(applied, 2);
}

// An empty or wrong number box is named, its tab shown, and nothing is copied
// (not even the settings of boxes before it).
TEST_F(PrefsTest, ABoxWithoutANumberStopsTheSaveBeforeAnythingIsCopied) {
    // One box per case. A pointer to member lets the same loop reach a different QLineEdit on each
    // fresh dialog. named is a fragment the error text must contain, and tab is the tab text
    // expected to be current afterwards.
    struct Case {
        QLineEdit* TfrmPrefs::*box;
        const char* text;
        const char* named;
        const char* tab;
    };
    // The cases cover an empty box, a non-digit, a negative number, and a number above the 32-bit
    // int maximum of 2147483647. The dialog must reject each of them.
    const Case cases[] = {
        {&TfrmPrefs::edtBackupCount, "", "Keep ... backups", "Backup"},
        {&TfrmPrefs::edtClipboardDelay, "", "Wait ... milliseconds between clipboard commands",
         "Delays"},
        {&TfrmPrefs::edtBeforeBackspace, "x", "microseconds before sending backspaces", "Delays"},
        {&TfrmPrefs::edtBetweenBackspace, "-5", "microseconds between backspaces", "Delays"},
        {&TfrmPrefs::edtAfterBackspace, "99999999999", "microseconds after sending backspaces",
         "Delays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // A fresh dialog for each case, but the fixture's prompt history runs on across cases, so
        // its size is taken before pressing OK.
        TfrmPrefs& d = Make();
        const std::size_t asked = prompt.Asked().size();
        d.chkUseTray->setChecked(false); // copied first of all
        d.rbSuffix->setChecked(true);    // copied before the delays
        (d.*c.box)->setText(QString::fromUtf8(c.text));
        // OK must not close the dialog, since the save stops at the bad box.
        d.btnOk->click();
        EXPECT_TRUE(d.isVisible());
        // Exactly one new message is raised, the error naming the box.
        ASSERT_EQ(prompt.Asked().size(), asked + 1);
        EXPECT_EQ(prompt.Asked().back().caption, "Tavlets frmPrefs Error");
        EXPECT_NE(prompt.Asked().back().text.find(c.named), std::string::npos)
            << prompt.Asked().back().text;
        // The backup count sits on the File System tabs and the four delays on the Playback tabs.
        // The tab holding the bad box must be the one brought forward.
        QTabWidget* tabs = std::string(c.tab) == "Backup" ? d.tabFileSystem : d.tabPlayback;
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()).toStdString(), c.tab);
        // Both probe changes are still missing from memory. The check of the boxes must therefore
        // run before any setting is copied, even the ones earlier in the copying order.
        EXPECT_EQ(MemoryText("Use Tray"), "1");
        EXPECT_EQ(MemoryText("Use Suffix"), "0");
        EXPECT_EQ(applied, 0);
        // OK stays enabled so the user can correct the box and try again.
        EXPECT_TRUE(d.btnOk->isEnabled());
    }
    // Across all five cases no user settings file was written.
    EXPECT_FALSE(std::filesystem::exists(UserHivePath()));
}

// Unlike the strict boxes above, these three save their leading digits. "15x" saves 15, while an
// empty box and "ab" both save 0, and no error is raised.
TEST_F(PrefsTest, TheLooserNumberBoxesReadTheirLeadingNumberOrZero) {
    TfrmPrefs& d = Make();
    d.edtMinutes->setText(QStringLiteral("15x"));
    d.edtTextDelay->setText(QString());
    d.edtStartDelay->setText(QStringLiteral("ab"));
    d.btnOk->click();
    EXPECT_EQ(StoredText("Minutes"), "15");
    EXPECT_EQ(StoredText("Text Delay"), "0");
    EXPECT_EQ(StoredText("Startup Delay"), "0");
}

// Checks the per-key filters. Refused characters never reach the box, so its text shows only what
// was accepted.
TEST_F(PrefsTest, KeyFiltersRefuseWhatTheBoxCannotHold) {
    TfrmPrefs& d = Make();
    // The Playback page holds the prefix box and the delays. Prefix mode is chosen because suffix
    // mode disables the prefix box, as EnablingRules checks.
    d.ShowPage(QStringLiteral("Playback"));
    d.rbPrefix->setChecked(true);
    d.edtPrefix->clear();
    // The space and the separators of solitary usage ("~(|{}[:") cannot be typed.
    QTest::keyClicks(d.edtPrefix, QStringLiteral("[ ;(:q"));
    // Trace of "[ ;(:q": "[" is refused, the space is refused, ";" is kept, "(" and ":" are
    // refused, and "q" is kept, leaving ";q".
    EXPECT_EQ(d.edtPrefix->text(), QStringLiteral(";q"));
    // Digits only.
    d.edtBackupCount->clear();
    QTest::keyClicks(d.edtBackupCount, QStringLiteral("1a-2 "));
    // Trace of "1a-2 ": only "1" and "2" pass, so the minus sign cannot make the number negative.
    EXPECT_EQ(d.edtBackupCount->text(), QStringLiteral("12"));
    d.edtTextDelay->clear();
    QTest::keyClicks(d.edtTextDelay, QStringLiteral("3.5"));
    // The decimal point is refused, so "3.5" becomes "35".
    EXPECT_EQ(d.edtTextDelay->text(), QStringLiteral("35"));
    // "Wait for" refuses the punctuation below the digits, at most three characters.
    d.ShowPage(QStringLiteral("Startup"));
    // The delay box on the Startup page is usable only while running at login and waiting are both
    // checked. Both are off by default, so each click turns one on.
    d.chkRunAtStartup->click();
    d.chkStartDelay->click();
    d.edtStartDelay->clear();
    QTest::keyClicks(d.edtStartDelay, QStringLiteral("1 -./x99"));
    // Trace of "1 -./x99": "1" is kept, the space, "-", "." and "/" are refused, and "x" is kept
    // because letters are not below the digits. The first "9" makes three characters, so the
    // second is dropped.
    EXPECT_EQ(d.edtStartDelay->text(), QStringLiteral("1x9"));
}

// Each case starts from the defaults; the check names the rule.
// The captions speak of the desktop the program runs on: no check box, label
// or heading names Windows (the start at login is an autostart entry).
// The hot-key box takes one combination and lets the keys of the dialog
// through: Tab moves on, Backspace empties it, Escape cancels the dialog and
// Enter presses OK (all of them were recorded as the hot key, so the keyboard
// could not leave the box and Escape did not close the dialog).
TEST_F(PrefsTest, TheHotKeyBoxTakesOneCombinationAndLetsTheDialogKeysThrough) {
    // Checks the hot key box: it keeps one combination, and Tab, Backspace, Escape and Enter still
    // do their dialog work.
    TfrmPrefs& d = Make();
    d.ShowPage(QStringLiteral("Activation"));
    // Key clicks only reach the focused box once the window is active, so the test waits for it to
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.edtHotKey->setFocus();
    // A first combination that the next one must replace.
    QTest::keyClick(d.edtHotKey, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(d.edtHotKey, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ui::ShortcutTextOf(d.edtHotKey->keySequence()), "Shift+Ctrl+F9");
    // A QKeySequence can hold several chords. A count of one shows that the second combination
    // replaced the first instead of being added to it.
    EXPECT_EQ(d.edtHotKey->keySequence().count(), 1);

    // Tab leaves the box and is not recorded, so the combination is unchanged.
    QTest::keyClick(d.edtHotKey, Qt::Key_Tab);
    EXPECT_FALSE(d.edtHotKey->hasFocus());
    EXPECT_EQ(ui::ShortcutTextOf(d.edtHotKey->keySequence()), "Shift+Ctrl+F9");

    d.edtHotKey->setFocus();
    // Backspace empties the box instead of being recorded as the hot key.
    QTest::keyClick(d.edtHotKey, Qt::Key_Backspace);
    EXPECT_TRUE(d.edtHotKey->keySequence().isEmpty());

    // A new combination is typed before Escape, so the check below proves the cancel also
    // discarded it.
    QTest::keyClick(d.edtHotKey, Qt::Key_J, Qt::AltModifier);
    QTest::keyClick(d.edtHotKey, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The saved hot key is still the default "Alt+`".
    EXPECT_EQ(Stored()->Text("HotKey"), "Alt+`"); // cancelled: nothing stored

    // A second dialog, made to show that Enter presses OK and saves the combination typed just
    // before it.
    TfrmPrefs& again = Make();
    again.ShowPage(QStringLiteral("Activation"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    again.edtHotKey->setFocus();
    QTest::keyClick(again.edtHotKey, Qt::Key_J, Qt::AltModifier);
    QTest::keyClick(again.edtHotKey, Qt::Key_Return);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(Stored()->Text("HotKey"), "Alt+J");
}

// Gathers the text of every button and label, check boxes and radio buttons included. findChildren
// finds hidden widgets too, so controls hidden on this desktop are checked as well.
TEST_F(PrefsTest, CaptionsSpeakOfTheDesktop) {
    TfrmPrefs& d = Make();
    QStringList captions;
    for (const QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        captions << b->text();
    }
    for (const QLabel* l : d.findChildren<QLabel*>()) {
        captions << l->text();
    }
    for (const QString& caption : captions) {
        EXPECT_FALSE(caption.contains(QStringLiteral("Windows"))) << caption.toStdString();
    }
    // The run-at-login check box has to be present under its desktop caption.
    EXPECT_TRUE(captions.contains(QStringLiteral("Run when I log in to the desktop")));
}

// Each case acts on a fresh dialog made from the defaults, then tests one enable, disable or hide
// rule.
TEST_F(PrefsTest, EnablingRules) {
    struct Case {
        const char* rule;
        std::function<void(TfrmPrefs&)> act;
        std::function<bool(TfrmPrefs&)> holds;
    };
    const Case cases[] = {
        {"Stay On Top is hidden and off", [](TfrmPrefs&) {},
         [](TfrmPrefs& d) {
             // Stay On Top is hidden, disabled and unchecked all at once, so it cannot take effect
             // by any of those routes.
             return d.chkStayOnTop->isHidden() && !d.chkStayOnTop->isEnabled() &&
                    !d.chkStayOnTop->isChecked();
         }},
        {"tray cleared while tray-only: None checked, Show Editor off",
         [](TfrmPrefs& d) {
             // Index 6 is the tray-only choice, selected here while the tray is still on.
             d.rbProgHotKey[6]->setChecked(true);
             // Use Tray is on by default, so the click clears it.
             d.chkUseTray->click();
         },
         [](TfrmPrefs& d) {
             // Clearing the tray moves the selection to index 0, the "None" choice named in the
             // rule. It also disables the tray-only choice and Show Editor.
             return d.rbProgHotKey[0]->isChecked() && !d.rbProgHotKey[6]->isEnabled() &&
                    !d.chkShowEditor->isEnabled();
         }},
        {"tray on: tray-only offered", [](TfrmPrefs&) {},
         [](TfrmPrefs& d) {
             // With the default tray on, the tray-only choice and Show Editor are offered.
             return d.rbProgHotKey[6]->isEnabled() && d.chkShowEditor->isEnabled();
         }},
        {"prefix // disables Solitary Usage",
         [](TfrmPrefs& d) {
             d.rbPrefix->click();
             // A "//" prefix switches Solitary Usage off while leaving the prefix box itself
             // usable.
             d.edtPrefix->setText(QStringLiteral("//"));
         },
         [](TfrmPrefs& d) { return !d.chkSolitary->isEnabled() && d.edtPrefix->isEnabled(); }},
        {"prefix cleared enables Solitary Usage",
         [](TfrmPrefs& d) {
             d.rbPrefix->click();
             // An empty prefix gives Solitary Usage back.
             d.edtPrefix->clear();
         },
         [](TfrmPrefs& d) { return d.chkSolitary->isEnabled(); }},
        {"prefix mode: punctuation and retype off", [](TfrmPrefs& d) { d.rbPrefix->click(); },
         [](TfrmPrefs& d) {
             // Prefix mode disables the punctuation check box, its characters box, and Retype.
             return !d.chkPunctuation->isEnabled() && !d.chkRetype->isEnabled() &&
                    !d.edtPunctuation->isEnabled();
         }},
        {"suffix mode: prefix box off, punctuation, retype and solitary on",
         [](TfrmPrefs& d) { d.rbSuffix->click(); },
         [](TfrmPrefs& d) {
             // Suffix mode reverses those rules. The prefix box and its label go off, while
             // punctuation, its characters, Retype and Solitary Usage all come on.
             return !d.edtPrefix->isEnabled() && !d.lblPrefix->isEnabled() &&
                    d.chkPunctuation->isEnabled() && d.chkRetype->isEnabled() &&
                    d.chkSolitary->isEnabled() && d.edtPunctuation->isEnabled();
         }},
        {"punctuation unchecked: its characters off",
         [](TfrmPrefs& d) {
             d.rbSuffix->click();
             // Punctuation is on by default, so the click clears it.
             d.chkPunctuation->click();
         },
         [](TfrmPrefs& d) { return !d.edtPunctuation->isEnabled(); }},
        {"a case rule other than the first: lowercase box off",
         [](TfrmPrefs& d) { d.rbCase[1]->click(); },
         [](TfrmPrefs& d) { return !d.chkNoLowercase->isEnabled(); }},
        {"the first case rule: lowercase box on", [](TfrmPrefs& d) { d.rbCase[0]->click(); },
         [](TfrmPrefs& d) { return d.chkNoLowercase->isEnabled(); }},
        {"British: American rows off, British rows on", [](TfrmPrefs& d) { d.rbBritish->click(); },
         [](TfrmPrefs& d) {
             // Word list rows by index: 0 is the American include, 1 the British include, 2 the
             // American exclude and 3 the British exclude. With British chosen, every widget of
             // the American rows must be off and every widget of the British rows on.
             bool ok = true;
             for (const ui::TWordListRow& row : d.wordLists) {
                 const bool on = !row.American;
                 ok = ok && row.Edit->isEnabled() == on && row.Browse->isEnabled() == on &&
                      row.AddWords->isEnabled() == on && row.Label->isEnabled() == on;
             }
             return ok;
         }},
        {"file locking off: synchronisation and minutes off",
         [](TfrmPrefs& d) { d.chkNetworkMode->click(); },
         [](TfrmPrefs& d) {
             // File locking is on by default, and clearing it disables synchronisation, the
             // minutes box and both labels.
             return !d.chkAutoSync->isEnabled() && !d.edtMinutes->isEnabled() &&
                    !d.lblSyncEvery->isEnabled() && !d.lblMinutes->isEnabled();
         }},
        {"synchronisation off: minutes off", [](TfrmPrefs& d) { d.chkAutoSync->click(); },
         [](TfrmPrefs& d) { return d.chkAutoSync->isEnabled() && !d.edtMinutes->isEnabled(); }},
        {"backup beside the file: path off",
         [](TfrmPrefs& d) { d.cbxBackupLocation->setCurrentIndex(0); },
         [](TfrmPrefs& d) {
             // Location index 0 keeps the backup beside the file, so the folder box, its browse
             // button and its label all go off.
             return !d.edtBackupPath->isEnabled() && !d.btnBackupPath->isEnabled() &&
                    !d.lblBackupPath->isEnabled();
         }},
        {"hints off: positions off", [](TfrmPrefs& d) { d.chkUseHint->click(); },
         [](TfrmPrefs& d) {
             // Every position button must be off; the first one still enabled fails the rule.
             for (QRadioButton* b : d.rbHintPosition) {
                 if (b->isEnabled()) {
                     return false;
                 }
             }
             return true;
         }},
        {"no common delay: its box off", [](TfrmPrefs& d) { d.rbTextMethod[0]->click(); },
         [](TfrmPrefs& d) { return !d.edtTextDelay->isEnabled(); }},
        {"common delay: its box on", [](TfrmPrefs&) {},
         [](TfrmPrefs& d) { return d.edtTextDelay->isEnabled(); }},
        {"not run at login: the rest of Windows Startup off",
         [](TfrmPrefs& d) { d.chkRunAtStartup->setChecked(false); },
         [](TfrmPrefs& d) {
             // With run at login off, the wait check box, the delay box, the seconds label, the
             // parameters box and its label are all off.
             return !d.chkStartDelay->isEnabled() && !d.edtStartDelay->isEnabled() &&
                    !d.lblSeconds->isEnabled() && !d.edtParameters->isEnabled() &&
                    !d.lblParameters->isEnabled();
         }},
        {"run at login without waiting: delay box off",
         [](TfrmPrefs& d) {
             // The click turns running at login on, and then waiting is switched off explicitly.
             d.chkRunAtStartup->click();
             d.chkStartDelay->setChecked(false);
         },
         [](TfrmPrefs& d) {
             // The wait check box and the parameters stay usable; only the delay box is off.
             return d.chkStartDelay->isEnabled() && !d.edtStartDelay->isEnabled() &&
                    d.edtParameters->isEnabled();
         }},
        {"run at login and wait: delay box on",
         [](TfrmPrefs& d) {
             d.chkRunAtStartup->click();
             d.chkStartDelay->click();
         },
         [](TfrmPrefs& d) { return d.edtStartDelay->isEnabled(); }},
        {"a disabled box is painted like a button",
         [](TfrmPrefs& d) { d.rbTextMethod[0]->click(); },
         [](TfrmPrefs& d) {
             // The disabled text delay box's Base colour must differ from that of the clipboard
             // delay box, which is still enabled on the same tab.
             return d.edtTextDelay->palette().color(QPalette::Base) !=
                    d.edtClipboardDelay->palette().color(QPalette::Base);
         }},
    };
    for (const Case& c : cases) {
        TfrmPrefs& d = Make();
        c.act(d);
        EXPECT_TRUE(c.holds(d)) << c.rule;
    }
}

// Saving with the tray cleared while tray-only was chosen stores "None" (0), no editor at start,
// and no tray.
TEST_F(PrefsTest, TrayClearedWhileTrayOnlyStoresNoneAndNoEditorAtStart) {
    TfrmPrefs& d = Make();
    d.rbProgHotKey[6]->setChecked(true);
    d.chkUseTray->click();
    d.btnOk->click();
    EXPECT_EQ(StoredText("Prog HotKey"), "0");
    EXPECT_EQ(StoredText("Show Editor"), "0");
    EXPECT_EQ(StoredText("Use Tray"), "0");
}

// These non-default values sit on both the Delays tab and the other Playback tabs, so the test can
// tell what the reset touched.
TEST_F(PrefsTest, ResetPageAsksAndResetsOnlyTheTabShown) {
    config->SetFromText("Use Suffix", "1");
    config->SetFromText("Text Delay", "5");
    config->SetFromText("Text Method", "0");
    config->SetFromText("Clipboard Delay", "7");
    config->SetFromText("High Speed Timer", "0");
    config->SetFromText("Use Hint", "0");
    TfrmPrefs& d = Make();
    d.ShowPage(QStringLiteral("Playback"));
    // Tab index 2 of the Playback page is Delays.
    d.tabPlayback->setCurrentIndex(2); // Delays

    prompt.ScriptAnswer(PromptAnswer::No);
    // Answered No, so the text delay still shows its stored 5.
    d.ResetPage();
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets Confirm");
    // The exact question, with a CRLF between its two sentences.
    EXPECT_EQ(prompt.Asked()[0].text,
              "This will reset the defaults for this page.\r\nDo you want to continue?");
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(d.edtTextDelay->text(), QStringLiteral("5"));

    prompt.ScriptAnswer(PromptAnswer::Yes);
    d.ResetPage();
    // Answered Yes, the Delays tab shows its defaults: text method 1, text delay 300, clipboard
    // delay 250, 300 before backspaces, and the high speed timer on.
    EXPECT_TRUE(d.rbTextMethod[1]->isChecked());
    // The delay box is enabled because method 1 enables it, so the enabling rules ran after the
    // values were reset.
    EXPECT_TRUE(d.edtTextDelay->isEnabled()) << "the rules ran after the reset";
    EXPECT_EQ(d.edtTextDelay->text(), QStringLiteral("300"));
    EXPECT_EQ(d.edtClipboardDelay->text(), QStringLiteral("250"));
    EXPECT_EQ(d.edtBeforeBackspace->text(), QStringLiteral("300"));
    EXPECT_TRUE(d.chkHighSpeedTimer->isChecked());
    // The other tabs of the page keep what they showed, and nothing is saved.
    EXPECT_TRUE(d.rbSuffix->isChecked());
    EXPECT_FALSE(d.chkUseHint->isChecked());
    // The reset changes only the controls. Memory keeps 5, and no settings file is written.
    EXPECT_EQ(MemoryText("Text Delay"), "5");
    EXPECT_FALSE(std::filesystem::exists(UserHivePath()));
}

// Every value stored here is a non-default one on some tab other than Delays. One dialog is reused
// and reset page by page and tab by tab.
TEST_F(PrefsTest, ResetPageValuesOfTheOtherTabs) {
    config->SetFromText("Startup Command Line Parameters", "/HIDE");
    config->SetFromText("Use Start Delay", "1");
    config->SetFromText("Startup Delay", "9");
    config->SetFromText("American", "0");
    config->SetFromText("American Include", "/else/x.tlx");
    config->SetFromText("Prefix", ";;");
    config->SetFromText("Invalid Chars", "~");
    config->SetFromText("Hint Position", "4");
    config->SetFromText("Backup Count", "3");
    config->SetFromText("Minutes", "3");
    config->SetFromText("Error Path", "/else/");
    config->SetFromText("Prog HotKey", "3");
    TfrmPrefs& shown = Make();
    // The default word list and backup paths lie under the Documents folder of the test's home.
    const std::string documents = dir.Path("home/Documents/");
    struct Case {
        const char* page;
        int tab;
        std::function<bool(TfrmPrefs&)> reset;
    };
    const Case cases[] = {
        {"Startup", 0,
         [](TfrmPrefs& d) {
             return d.chkShowEditor->isChecked() && d.chkRunAtStartup->isChecked() &&
                    !d.chkStartDelay->isChecked() && d.edtStartDelay->text() == "0" &&
                    d.edtParameters->text() == "/HIDE";
         }},
        {"Dictionary", 0,
         [&](TfrmPrefs& d) {
             return d.rbAmerican->isChecked() &&
                    P::Text(d.wordLists[0].Edit) ==
                        documents + "Penwright Software/Tavlets 3/InclAmerican.tlx" &&
                    P::Text(d.wordLists[3].Edit) ==
                        documents + "Penwright Software/Tavlets 3/ExclBritish.tlx";
         }},
        {"Playback", 0,
         [](TfrmPrefs& d) {
             return d.rbPrefix->isChecked() && d.edtPrefix->text() == "//" &&
                    d.edtSeparators->text() == "~(|{}[:" &&
                    d.edtPunctuation->text() == "!\"'),-.:;?]`" && d.rbCase[2]->isChecked() &&
                    d.cbxExecution->currentIndex() == 1 && d.chkCapsOff->isChecked();
         }},
        {"Playback", 1,
         [](TfrmPrefs& d) {
             return d.chkUseHint->isChecked() && d.rbHintPosition[0]->isChecked();
         }},
        {"File System", 2,
         [&](TfrmPrefs& d) {
             return d.edtBackupCount->text() == "10" && d.cbxBackupLocation->currentIndex() == 1 &&
                    P::Text(d.edtBackupPath) == documents + "Penwright Software/Tavlets 3/Backups";
         }},
        {"File System", 1,
         [](TfrmPrefs& d) {
             return d.edtMinutes->text() == "10" && d.chkNetworkMode->isChecked() &&
                    !d.chkAllUsers->isChecked();
         }},
        {"File System", 0,
         [&](TfrmPrefs& d) {
             // The default error path lies under the test's temporary folder, not under Documents.
             return P::Text(d.edtErrorPath) == dir.Path("tmp/") + "Penwright Software/Tavlets 3/" &&
                    !d.chkCloseFiles->isChecked();
         }},
        {"Activation", 0,
         [](TfrmPrefs& d) {
             return d.rbProgHotKey[1]->isChecked() && d.chkUseTray->isChecked() &&
                    ui::ShortcutTextOf(d.edtHotKey->keySequence()) == "Alt+`";
         }},
    };
    // For each case the page is shown, its tab chosen, and the check run before and after the
    // reset.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.tab));
        shown.ShowPage(QString::fromUtf8(c.page));
        // Pages that are not tab widgets have no tab to choose, so their tab number is ignored.
        if (auto* tabs = qobject_cast<QTabWidget*>(shown.nbkMain->currentWidget())) {
            tabs->setCurrentIndex(c.tab);
        }
        // The check must fail before the reset, which proves the reset really changed something.
        EXPECT_FALSE(c.reset(shown));
        prompt.ScriptAnswer(PromptAnswer::Yes);
        shown.ResetPage();
        EXPECT_TRUE(c.reset(shown));
    }
}

// A word list whose path changed to another folder: answering Yes moves the old file there and
// saves the new path.
TEST_F(PrefsTest, AWordListMovedToAnotherFolderIsMovedOnYes) {
    const std::string old = dir.Path("lists/InclAmerican.tlx");
    WriteFile(old, "colour\n");
    // The stored path points at a file that exists and has content, so there is something to move.
    config->SetText("American Include", old);
    // The destination folder must already exist.
    std::filesystem::create_directories(dir.Path("new"));
    TfrmPrefs& d = Make();
    d.wordLists[0].Edit->setText(QString::fromStdString(dir.Path("new/InclAmerican.tlx")));
    prompt.ScriptAnswer(PromptAnswer::Yes);
    d.btnApply->click();
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets: Move dictionary file?");
    EXPECT_EQ(prompt.Asked()[0].text,
              "The location of a dictionary file containing included or excluded words has "
              "changed.\r\nDo you want to move the file to the new location?");
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Warning);
    // The old file is gone and its content now sits at the new path.
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_EQ(ReadFile(dir.Path("new/InclAmerican.tlx")), "colour\n");
    EXPECT_EQ(StoredText("American Include"), dir.Path("new/InclAmerican.tlx"));
    // Nothing changed since: no second question.
    d.btnApply->click();
    EXPECT_EQ(prompt.Asked().size(), 1u);
}

// A box emptied, or holding only spaces, saves the matching file name in the program's folder. No
// keeps the old files where they are, and Yes moves them there.
TEST_F(PrefsTest, EmptiedWordListPathsBecomeTheProgramFoldersFilesAndNoKeepsTheOldOnes) {
    const std::string oldInclude = dir.Path("lists/InclBritish.tlx");
    const std::string oldExclude = dir.Path("lists/ExclBritish.tlx");
    WriteFile(oldInclude, "a\n");
    WriteFile(oldExclude, "b\n");
    std::filesystem::create_directories(ProgramFolder());
    config->SetText("British Include", oldInclude);
    config->SetText("British Exclude", oldExclude);
    {
        TfrmPrefs& d = Make();
        // Spaces only count as empty, the same as the cleared box below.
        d.wordLists[1].Edit->setText(QStringLiteral("   "));
        d.wordLists[3].Edit->clear();
        prompt.ScriptAnswer(PromptAnswer::No);
        d.btnOk->click();
        // Both moves share one question, with a plural caption.
        ASSERT_EQ(prompt.Asked().size(), 1u);
        EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets: Move dictionary files?");
        EXPECT_NE(prompt.Asked()[0].text.find("move the files to"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(oldInclude)) << "No leaves the files";
        // Even after No, the new paths are saved as the program folder's file names.
        EXPECT_EQ(StoredText("British Include"), ProgramFolder() + "InclBritish.tlx");
        EXPECT_EQ(StoredText("British Exclude"), ProgramFolder() + "ExclBritish.tlx");
    }
    // The same change answered Yes moves both to the program's folder.
    config->SetText("British Include", oldInclude);
    config->SetText("British Exclude", oldExclude);
    TfrmPrefs& d = Make();
    d.wordLists[1].Edit->clear();
    d.wordLists[3].Edit->clear();
    prompt.ScriptAnswer(PromptAnswer::Yes);
    d.btnOk->click();
    // Yes copies the content of both files to the program's folder; the old exclude file is
    // checked to be gone.
    EXPECT_EQ(ReadFile(ProgramFolder() + "InclBritish.tlx"), "a\n");
    EXPECT_EQ(ReadFile(ProgramFolder() + "ExclBritish.tlx"), "b\n");
    EXPECT_FALSE(std::filesystem::exists(oldExclude));
}

// EditWords is replaced by a recorder, so each Add Words click logs its row's kind, language and
// path instead of opening an editor.
TEST_F(PrefsTest, AddWordsOpensTheListOfItsRow) {
    TfrmPrefs& d = Make();
    std::vector<std::string> opened;
    d.EditWords = [&](const ui::TWordListRow& row, const std::string& path) {
        opened.push_back(std::string(row.Include ? "include " : "exclude ") +
                         (row.American ? "American " : "British ") + path);
    };
    // The American exclude row opens with the path exactly as typed.
    d.wordLists[2].Edit->setText(QStringLiteral("/w/x.tlx"));
    d.wordLists[2].AddWords->click();
    // British is chosen first, since the British rows are disabled while American is chosen.
    d.rbBritish->click();
    // An empty box opens the program folder's default file for that row.
    d.wordLists[1].Edit->clear();
    d.wordLists[1].AddWords->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "exclude American /w/x.tlx");
    EXPECT_EQ(opened[1], "include British " + ProgramFolder() + "InclBritish.tlx");
}

// nextFolder is the fixture's answer for the folder chooser, and nullopt stands for a cancel.
// folderTitles logs each chooser's title in order.
TEST_F(PrefsTest, BrowseButtonsFillTheirBoxes) {
    TfrmPrefs& d = Make();
    nextFolder = dir.Path("bak2");
    d.btnBackupPath->click();
    EXPECT_EQ(Text(d.edtBackupPath), dir.Path("bak2"));
    nextFolder = std::nullopt;
    d.btnErrorPath->click();
    // The cancelled error-path chooser leaves the backup box as the earlier chooser filled it.
    EXPECT_EQ(Text(d.edtBackupPath), dir.Path("bak2"));
    EXPECT_EQ(folderTitles,
              (std::vector<std::string>{"Select a Backup Destination", "Save Crash Reports to"}));
    d.wordLists[0].Edit->setText(QString::fromStdString(dir.Path("lists/a.tlx")));
    // The fixture's next answer for the file dialog.
    prompt.ScriptFile(dir.Path("other/b.tlx"));
    d.wordLists[0].Browse->click();
    EXPECT_EQ(Text(d.wordLists[0].Edit), dir.Path("other/b.tlx"));
    ASSERT_EQ(prompt.FileDialogs().size(), 1u);
    // The file dialog opens in the folder of the path already in the box, with no file name given.
    EXPECT_EQ(prompt.FileDialogs()[0].initialFolder, dir.Path("lists"));
    EXPECT_EQ(prompt.FileDialogs()[0].defaultName, "");
}

// Without a moveCurrentFile hook the move button is disabled. With one, the chosen folder goes to
// the hook and the label then shows the new current file.
TEST_F(PrefsTest, MoveDataFileHandsTheChosenFolderToTheMainWindow) {
    {
        TfrmPrefs& d = Make();
        EXPECT_FALSE(d.btnMoveDataFile->isEnabled()) << "no move without a main window";
    }
    config->SetText("Current File", "/old/work.tvx");
    std::vector<std::string> asked;
    // The hook records the folder and changes Current File, as a real move would.
    moveCurrentFile = [&](const std::string& folder) {
        asked.push_back(folder);
        config->SetText("Current File", folder + "/work.tvx");
        return true;
    };
    TfrmPrefs& d = Make();
    EXPECT_EQ(d.lblDataFile->text(), QStringLiteral("/old/work.tvx"));
    nextFolder = std::nullopt;
    // A cancelled chooser does not call the hook, so asked ends with only "/new".
    d.btnMoveDataFile->click(); // cancelled
    nextFolder = "/new";
    d.btnMoveDataFile->click();
    EXPECT_EQ(asked, std::vector<std::string>{"/new"});
    // The label is refreshed from Current File after the move.
    EXPECT_EQ(d.lblDataFile->text(), QStringLiteral("/new/work.tvx"));
}

TEST_F(PrefsTest, TheStartupEntryIsWrittenOnlyWhenItsValuesChanged) {
    // The fixture makes the machine location read-only, per its note, so the entry written is the
    // user's own.
    MachineReadOnly(); // the user's own entry
    TfrmPrefs& d = Make();
    EXPECT_FALSE(d.chkRunAtStartup->isChecked());
    d.chkRunAtStartup->click();
    d.edtParameters->setText(QStringLiteral("/HIDE"));
    // Apply writes the autostart entry, and the entry includes the parameters.
    d.btnApply->click();
    ASSERT_TRUE(std::filesystem::exists(StartupEntry()));
    const std::string written = ReadFile(StartupEntry());
    EXPECT_NE(written.find("/HIDE"), std::string::npos) << written;

    // A second Apply without changes leaves the entry as it is.
    WriteFile(StartupEntry(), written + "# left alone\n");
    d.btnApply->click();
    EXPECT_NE(ReadFile(StartupEntry()).find("# left alone"), std::string::npos);

    // A new delay rewrites it; clearing the box removes it.
    d.chkStartDelay->click();
    d.edtStartDelay->setText(QStringLiteral("20"));
    d.btnApply->click();
    EXPECT_EQ(ReadFile(StartupEntry()).find("# left alone"), std::string::npos);
    // Clearing run at login and pressing OK deletes the entry.
    d.chkRunAtStartup->click();
    d.btnOk->click();
    EXPECT_FALSE(std::filesystem::exists(StartupEntry()));

    // The next dialog finds it gone.
    EXPECT_FALSE(Make().chkRunAtStartup->isChecked());
}

// With the program running from a portable drive, no startup or all-users control is shown, and
// saving writes no autostart entry.
TEST_F(PrefsTest, OnAPortableDriveNoStartupOrAllUsersControlsAndNoEntry) {
    std::filesystem::create_directories(ProgramFolder());
    // The location is set before the config is loaded again, so the loaded config belongs to the
    // portable drive. The program folder is created first for it.
    SetLocation(config::plOnUSB);
    LoadConfig();
    config->SetFromText("Startup Command Line Parameters", "/HIDE");
    TfrmPrefs& d = Make();
    // Every startup widget, the all-users check box and its heading are hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{
             d.hdgWindowsStartup.Box, d.chkRunAtStartup, d.chkStartDelay, d.edtStartDelay,
             d.lblSeconds, d.lblParameters, d.edtParameters, d.chkAllUsers,
             d.hdgNetworkedUsers.Box}) {
        EXPECT_TRUE(w->isHidden()) << w->metaObject()->className();
    }
    EXPECT_FALSE(d.chkShowEditor->isHidden());
    // Even with both boxes forced on, OK writes no autostart entry in the user's or the machine's
    // folder and asks nothing.
    d.chkRunAtStartup->setChecked(true);
    d.chkAllUsers->setChecked(true);
    d.btnOk->click();
    EXPECT_FALSE(std::filesystem::exists(dir.Path("home/.config/autostart")));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("etc/xdg/autostart")));
    EXPECT_TRUE(prompt.Asked().empty());
}

// The all-users box copies the settings as saved into the machine defaults file.
TEST_F(PrefsTest, SaveForAllUsersCopiesTheSavedSettingsToTheMachineDefaults) {
    {
        TfrmPrefs& d = Make();
        d.rbSuffix->setChecked(true);
        d.btnApply->click();
    }
    // After an ordinary Apply the machine file does not mention Use Suffix.
    EXPECT_EQ(ReadFile(MachineHivePath()).find("Use Suffix"), std::string::npos)
        << "not without the box";
    TfrmPrefs& d = Make();
    d.chkAllUsers->setChecked(true);
    // This dialog changes nothing else. The copy still carries the Use Suffix saved earlier, with
    // no question asked.
    d.btnOk->click();
    EXPECT_TRUE(prompt.Asked().empty());
    // A user who has never saved a setting starts from these.
    std::filesystem::remove(UserHivePath());
    EXPECT_EQ(StoredText("Use Suffix"), "1");
}

// Both combo boxes are disabled, and each carries a tooltip giving the reason. Their items are
// kept, checked through the first style and the fifth animation.
TEST_F(PrefsTest, MenuStyleAndAnimationAreOffAndSayWhy) {
    TfrmPrefs& d = Make();
    for (QComboBox* box : {d.cbxMenuStyle, d.cbxMenuAnimation}) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->toolTip().isEmpty());
    }
    EXPECT_EQ(d.cbxMenuStyle->itemText(0), QStringLiteral("Office 2003"));
    EXPECT_EQ(d.cbxMenuAnimation->itemText(4), QStringLiteral("Random"));
}

// Eleven tabs across seven pages. Each must give its own help topic, and that topic's file must
// exist in the default help folder.
TEST_F(PrefsTest, EveryTabHasAHelpPage) {
    TfrmPrefs& d = Make();
    struct Case {
        const char* page;
        int tab;
        const char* topic;
    };
    const Case cases[] = {
        {"Activation", 0, "Activation.htm"},  {"Appearance", 0, "Appearance.htm"},
        {"Dialogs", 0, "Dialogs.htm"},        {"Dictionary", 0, "Dictionary.htm"},
        {"File System", 0, "File_Paths.htm"}, {"File System", 1, "Network.htm"},
        {"File System", 2, "Backup.htm"},     {"Playback", 0, "General.htm"},
        {"Playback", 1, "Hint.htm"},          {"Playback", 2, "Delays.htm"},
        {"Startup", 0, "Startup.htm"},
    };
    for (const Case& c : cases) {
        d.ShowPage(QString::fromUtf8(c.page));
        // ShowPage keeps the page list row and the page stack in step.
        EXPECT_EQ(d.nbkMain->currentIndex(), d.lbxPages->currentRow());
        if (auto* tabs = qobject_cast<QTabWidget*>(d.nbkMain->currentWidget())) {
            tabs->setCurrentIndex(c.tab);
        }
        EXPECT_EQ(d.HelpTopic(), c.topic);
        EXPECT_TRUE(ui::FindHelpPage(ui::DefaultHelpFolder(), c.topic)) << c.topic;
    }
}

// F1 opens the help page of the tab currently shown. SetHelpPrompt sends any help message to the
// test prompt so it can be counted.
TEST_F(PrefsTest, F1OpensTheHelpPageOfTheTabShown) {
    ui::SetHelpPrompt(&prompt);
    TfrmPrefs& d = Make();
    d.ShowPage(QStringLiteral("Playback"));
    d.tabPlayback->setCurrentIndex(2);
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // The key goes to the focused widget, or to the dialog itself when nothing has focus.
    QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F1);
    ASSERT_NE(ui::HelpViewer(), nullptr);
    EXPECT_EQ(std::filesystem::path(ui::HelpViewer()->PagePath().toStdString()).filename(),
              "Delays.htm");
    d.ShowPage(QStringLiteral("Dictionary"));
    // After switching pages, F1 loads the Dictionary page into the same viewer; the file name is
    // compared in the case given.
    QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F1);
    EXPECT_EQ(std::filesystem::path(ui::HelpViewer()->PagePath().toStdString()).filename(),
              "dictionary.htm");
    // No help message was raised while opening the pages.
    EXPECT_TRUE(prompt.Asked().empty());
    // The viewer is closed and the prompt unhooked, so later tests start without them.
    ui::CloseHelpViewer();
    ui::SetHelpPrompt(nullptr);
}

// The hot key box writes texts the hot key registration reads, and reads the
// texts it writes.
TEST(ShortcutText, WhatTheBoxStoresIsTheKeyTheProgramRegisters) {
    namespace vk = platform::vk;
    // One case per key: the sequence as typed, the stored text, and what the registration parses
    // back from it.
    struct Case {
        QKeySequence typed;
        const char* stored;
        platform::VirtualKey key;
        bool shift, ctrl, alt;
    };
    // The texts use short key names such as PgDn, BkSp and Del. F9 is checked as the eighth key
    // after F1, and a letter as its own character code.
    const Case cases[] = {
        {QKeySequence(Qt::ALT | Qt::Key_QuoteLeft), "Alt+`", vk::Oem3, false, false, true},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9), "Shift+Ctrl+F9", vk::F1 + 8, true, true,
         false},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), "Ctrl+PgDn", vk::Next, false, true, false},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), "Alt+BkSp", vk::Back, false, false, true},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Delete), "Ctrl+Alt+Del", vk::Delete, false, true,
         true},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), "Ctrl+Q", 'Q', false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The box's sequence becomes the stored text.
        EXPECT_EQ(ui::ShortcutTextOf(c.typed), c.stored);
        // The registration must parse that same text into the same key and modifiers.
        const auto parsed = shell::ParseHotKeyText(c.stored);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->Key, c.key);
        EXPECT_EQ(parsed->Shift, c.shift);
        EXPECT_EQ(parsed->Ctrl, c.ctrl);
        EXPECT_EQ(parsed->Alt, c.alt);
        // The text turns back into the typed sequence, so saving and reopening keep the
        // combination.
        EXPECT_EQ(ui::SequenceOfShortcutText(c.stored), c.typed);
    }
    // "None" and the empty text both give an empty sequence, and an empty sequence gives the empty
    // text.
    EXPECT_TRUE(ui::SequenceOfShortcutText("None").isEmpty());
    EXPECT_TRUE(ui::SequenceOfShortcutText("").isEmpty());
    EXPECT_EQ(ui::ShortcutTextOf(QKeySequence()), "");
}

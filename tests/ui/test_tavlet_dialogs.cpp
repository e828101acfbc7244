// The dialogs that edit a tavlet's head: Scope with Select Window, Replace
// Word, Tavlet Settings with Advanced Settings.

#include "../config/ConfigFixture.h"
#include "TfrmReplace.h"
#include "TfrmScope.h"
#include "TfrmTavletSettings.h"
#include "TfrmWindowList.h"
#include "config/TConfigManager.h"
#include "platform/fake/FakeWindowList.h"
#include "platform/fake/ScriptedPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::ui;
using ::testing::ElementsAre;

namespace {

// ---- Scope and Select Window ----

TScopeRec Rec(const std::string& title, std::uint32_t flags) {
    // Builds a stored scope entry from a title and raw flag bits.
    TScopeRec r;
    r.Title.Assign(title);
    r.Flags = flags;
    return r;
}

// The texts of a list widget's rows, top to bottom.
std::vector<std::string> Titles(const QListWidget& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) {
        out.push_back(list.item(i)->text().toStdString());
    }
    return out;
}

TEST(ScopeList, FlagsSortingAndTitleLength) {
    // Flag bits of a scope entry: 1 is set in every case shown, the first boolean adds 4 and the
    // second adds 2, so {true, true} gives 1 + 4 + 2 = 7.
    EXPECT_EQ(TScopeList::MakeRec({"Notes", false, false}).Flags, 1u);
    EXPECT_EQ(TScopeList::MakeRec({"Notes", true, false}).Flags, 5u);
    EXPECT_EQ(TScopeList::MakeRec({"Notes", false, true}).Flags, 3u);
    EXPECT_EQ(TScopeList::MakeRec({"Notes", true, true}).Flags, 7u);
    // The field holds 260 characters, unterminated when full.
    const std::string full(260, 'x');
    EXPECT_EQ(TScopeList::MakeRec({full, false, true}).Title.View(), full);
    // Two characters more are cut off, leaving the same 260.
    EXPECT_EQ(TScopeList::MakeRec({full + "yz", false, true}).Title.View(), full);
    // A multi-byte UTF-8 title is stored as the single-byte text shown, so the stored title is one
    // byte shorter than the input.
    EXPECT_EQ(TScopeList::MakeRec({"Caf\xC3\xA9", false, true}).Title.View(), "Caf\xE9");

    // The list sorts by title without regard to case: "browser", "Editor", "mail".
    TScopeList list({Rec("mail", 3), Rec("Editor", 5), Rec("browser", 1)});
    ASSERT_EQ(list.Entries().size(), 3u);
    EXPECT_EQ(list.TitleOf(0), "browser");
    EXPECT_EQ(list.TitleOf(1), "Editor");
    // ChoiceOf turns the flags back into a choice: 5 = 1 + 4, so the first boolean is set and the
    // second is not.
    EXPECT_EQ(list.ChoiceOf(1), (TWindowChoice{"Editor", true, false}));
    // Add and Modify return where the entry lands after sorting: "Calc" goes between "browser" and
    // "Editor" at 1, and renaming "browser" to "Zebra" moves it to the end at 3, with flags 7.
    EXPECT_EQ(list.Add({"Calc", false, true}), 1);
    EXPECT_EQ(list.Modify(0, {"Zebra", true, true}), 3);
    EXPECT_EQ(list.Entries()[3].Flags, 7u);
    // After the modify the rows are Calc, Editor, mail, Zebra, so this removes "Editor"; an index
    // past the end removes nothing.
    list.Remove(1);
    list.Remove(9); // nothing there
    EXPECT_EQ(list.Entries().size(), 3u);
    EXPECT_EQ(list.TitleOf(0), "Calc");
}

TEST(ScopeDialog, ButtonsFollowTheBoxAndTheSelection) {
    // The last argument is the global box's starting state; no entry starts selected, so only Add
    // is usable.
    TfrmScope dialog(nullptr, nullptr, {Rec("Mail", 3), Rec("Editor", 5)}, false);
    EXPECT_THAT(Titles(*dialog.lstScopes), ElementsAre("Editor", "Mail"));
    EXPECT_TRUE(dialog.lstScopes->isEnabled());
    EXPECT_TRUE(dialog.btnAdd->isEnabled());
    EXPECT_FALSE(dialog.btnModify->isEnabled());
    EXPECT_FALSE(dialog.btnRemove->isEnabled());
    // Modify and Remove need a selected entry.
    dialog.lstScopes->setCurrentRow(1);
    EXPECT_TRUE(dialog.btnModify->isEnabled());
    EXPECT_TRUE(dialog.btnRemove->isEnabled());

    // Ticking the box keeps the entries; clearing it shows them again.
    dialog.cbxGlobal->setChecked(true);
    // With the box ticked the list and all three buttons are off.
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.lstScopes, dialog.btnAdd,
                                                      dialog.btnModify, dialog.btnRemove}) {
        EXPECT_FALSE(w->isEnabled());
    }
    // The result still carries both entries while global is set.
    const TScopeResult ticked = dialog.Result();
    EXPECT_TRUE(ticked.global);
    EXPECT_EQ(ticked.scopes.size(), 2u);
    dialog.cbxGlobal->setChecked(false);
    EXPECT_THAT(Titles(*dialog.lstScopes), ElementsAre("Editor", "Mail"));
    EXPECT_FALSE(dialog.Result().global);
}

TEST(ScopeDialog, AddModifyRemove) {
    // The dialog starts with global ticked and the test clears it so the buttons work.
    TfrmScope dialog(nullptr, nullptr, {Rec("Mail", 3)}, true);
    std::vector<TWindowChoice> asked;
    std::optional<TWindowChoice> answer;
    // Stands in for the Select Window dialog: it records the choice it starts from and returns the
    // test's answer, where an empty answer means Cancel.
    dialog.selectWindow = [&](const TWindowChoice& initial) {
        asked.push_back(initial);
        return answer;
    };
    dialog.cbxGlobal->setChecked(false);
    answer = TWindowChoice{"Calculator", true, false};
    dialog.AddClicked();
    // Add starts from an empty title with the first boolean off and the second on, which the
    // window list dialog shows as Partial Match with On Top ticked.
    EXPECT_EQ(asked.back(), (TWindowChoice{"", false, true})); // empty, on top, partial
    EXPECT_THAT(Titles(*dialog.lstScopes), ElementsAre("Calculator", "Mail"));
    // The new entry is selected at its sorted place.
    EXPECT_EQ(dialog.lstScopes->currentRow(), 0); // the new entry is selected

    dialog.lstScopes->setCurrentRow(1);
    answer = TWindowChoice{"Browser", false, false};
    dialog.ModifyClicked();
    // Modify starts from the selected entry: flags 3 = 1 + 2 give the second boolean only.
    EXPECT_EQ(asked.back(), (TWindowChoice{"Mail", false, true}));
    EXPECT_THAT(Titles(*dialog.lstScopes), ElementsAre("Browser", "Calculator"));
    // The modified entry moves to its sorted place, "Browser" at row 0, and stays selected.
    EXPECT_EQ(dialog.lstScopes->currentRow(), 0);

    answer.reset(); // Cancel in Select Window changes nothing
    dialog.ModifyClicked();
    EXPECT_THAT(Titles(*dialog.lstScopes), ElementsAre("Browser", "Calculator"));

    // Removes the selected "Browser", leaving "Calculator", whose choice {true, false} is stored
    // as 1 + 4 = 5.
    dialog.RemoveClicked();
    const TScopeResult result = dialog.Result();
    ASSERT_EQ(result.scopes.size(), 1u);
    EXPECT_EQ(result.scopes[0].Title.View(), "Calculator");
    EXPECT_EQ(result.scopes[0].Flags, 5u);
    EXPECT_FALSE(result.global);
}

TEST(WindowListDialog, VisibleTitlesAndTheTitleBox) {
    // A fake source of visible window titles that counts how often it is asked.
    fake::FakeWindowList windows;
    windows.titles = {"mail", "", "Editor", "Mail", "Editor"};
    TfrmWindowList dialog(nullptr, &windows, TWindowChoice{"", false, true});
    // The titles are read once, when the dialog is made.
    EXPECT_EQ(windows.queries, 1);
    // The empty title is dropped, duplicates stay, and the sort ignores case.
    EXPECT_THAT(Titles(*dialog.lstVisible), ElementsAre("Editor", "Editor", "mail", "Mail"));
    // OK waits for a title in the box; the box takes up to 260 characters, as the stored title
    // field does.
    EXPECT_FALSE(dialog.btnOk->isEnabled());
    EXPECT_EQ(dialog.edtTitle->maxLength(), 260);
    EXPECT_EQ(dialog.cmbMatch->currentText(), QStringLiteral("Partial Match"));
    EXPECT_TRUE(dialog.cbxOnTop->isChecked());

    // Clicking a row copies its title into the box; row 3 is "Mail".
    QTest::mouseClick(dialog.lstVisible->viewport(), Qt::LeftButton, {},
                      dialog.lstVisible->visualItemRect(dialog.lstVisible->item(3)).center());
    EXPECT_EQ(dialog.edtTitle->text(), QStringLiteral("Mail"));
    EXPECT_TRUE(dialog.btnOk->isEnabled());
    dialog.cmbMatch->setCurrentIndex(1);
    dialog.cbxOnTop->setChecked(false);
    // The second match entry sets the first boolean, and clearing On Top clears the second.
    EXPECT_EQ(dialog.Choice(), (TWindowChoice{"Mail", true, false}));

    // Without a window source the list stays empty, and the starting choice comes back unchanged.
    TfrmWindowList modify(nullptr, nullptr, TWindowChoice{"Notes", true, false});
    EXPECT_EQ(modify.Choice(), (TWindowChoice{"Notes", true, false}));
    EXPECT_EQ(modify.lstVisible->count(), 0);
}

// ---- Replace Word ----

TTavletHead Head(const char* name) {
    // A tavlet head with only its name set.
    TTavletHead h;
    h.Name.Assign(name);
    return h;
}

TEST(ReplaceWord, FillButtons) {
    // Finds the button with the given caption among a form's buttons and applies it to the word; a
    // caption not found fails the test.
    const auto fill = [](const std::string& word, int form, const char* caption) {
        for (const TSuffixButton& b : SuffixButtons(form)) {
            if (std::string(b.caption) == caption) {
                return SuffixFill(word, b);
            }
        }
        ADD_FAILURE() << "no button " << caption;
        return std::string();
    };
    // Form indexes, in the order SuffixButtons takes them.
    enum { b, c, d, f, g, ij, l, m, r, s, v };
    struct Case {
        const char* word;
        int form;
        const char* caption;
        const char* expected;
    };
    // "+" doubles the last letter before the suffix, "<-" drops the last letter first, and a plain
    // suffix is appended: "ship" gives "shipping", "shiing" and "shiping". An empty word gets the
    // bare suffix either way, and the 25-letter word comes back unchanged.
    for (const Case& k : {
             Case{"ship", g, "+ing", "shipping"},
             Case{"ship", g, "<-ing", "shiing"},
             Case{"ship", g, "ing", "shiping"},
             Case{"rely", b, "<-iable", "reliable"},
             Case{"like", b, "<-able", "likable"},
             Case{"read", b, "able", "readable"},
             Case{"comply", c, "<-iance", "compliance"},
             Case{"stop", d, "+ed", "stopped"},
             Case{"carry", d, "<-ied", "carried"},
             Case{"bake", d, "d", "baked"},
             Case{"use", f, "ful", "useful"},
             Case{"create", ij, "<-ion", "creation"},
             Case{"quick", l, "ly", "quickly"},
             Case{"pay", m, "ment", "payment"},
             Case{"act", r, "or", "actor"},
             Case{"party", s, "<-ies", "parties"},
             Case{"box", s, "es", "boxes"},
             Case{"create", v, "<-ive", "creative"},
             Case{"", g, "<-ing", "ing"},
             Case{"", g, "+ing", "ing"},
             Case{"abcdefghijklmnopqrstuvwxy", g, "ing", "abcdefghijklmnopqrstuvwxy"},
         }) {
        EXPECT_EQ(fill(k.word, k.form, k.caption), k.expected) << k.word << " " << k.caption;
    }
    // Forms have different numbers of buttons: three for b, four for d, two for v.
    EXPECT_EQ(SuffixButtons(b).size(), 3u);
    EXPECT_EQ(SuffixButtons(d).size(), 4u);
    EXPECT_EQ(SuffixButtons(v).size(), 2u);
}

TEST(ReplaceWord, CustomSuffixLettersAndCaptions) {
    // The argument chooses whether form 5 uses "j" in place of "i".
    const SuffixLetters plain(false);
    const SuffixLetters withJ(true);
    // Letters used by the forms, in either case, cannot be a custom suffix; other letters, digits
    // and punctuation can.
    for (const char c : std::string("bcdfgilmrsvBCDFGILMRSV")) {
        EXPECT_FALSE(CustomSuffixAllowed(c, plain)) << c;
    }
    for (const char c : std::string("xX1.jJ")) {
        EXPECT_TRUE(CustomSuffixAllowed(c, plain)) << c;
    }
    // With the "j" choice, "j" becomes a form letter and "i" is free.
    EXPECT_FALSE(CustomSuffixAllowed('j', withJ));
    EXPECT_FALSE(CustomSuffixAllowed('J', withJ));
    EXPECT_TRUE(CustomSuffixAllowed('i', withJ));
    // A form's caption is the word plus the form's letter: form 4 adds "g", form 5 adds "i" or
    // "j".
    EXPECT_EQ(SuffixCaption("sig", 4, plain), "sigg");
    EXPECT_EQ(SuffixCaption("sig", 5, plain), "sigi");
    EXPECT_EQ(SuffixCaption("sig", 5, withJ), "sigj");
}

TEST(ReplaceWord, ChecksInOrder) {
    // A valid form, a word and one ticked row with text, passes and returns the word.
    TReplaceWordForm ok;
    ok.word = "ship";
    ok.ticked[4] = true;
    ok.texts[4] = "shipping";
    ASSERT_TRUE(ok.Check().Ok());
    EXPECT_EQ(*ok.Check().value, "ship");

    struct Case {
        TReplaceWordForm form;
        const char* message;
        int box;
    };
    std::vector<Case> cases;
    TReplaceWordForm blankWord = ok;
    blankWord.word = "  ";
    // Each case breaks one rule and expects its message and the box that should get the focus.
    cases.push_back({blankWord, "You must specify a word to replace.", kWordBox});
    TReplaceWordForm twoBlank = ok;
    twoBlank.ticked[2] = twoBlank.ticked[9] = true;
    // Rows 2 and 9 are both ticked and blank; the error names row 2, the first met.
    cases.push_back({twoBlank, "You must specify a replacement.", 2}); // the first row
    TReplaceWordForm customNoSuffix = ok;
    customNoSuffix.ticked[11] = true;
    customNoSuffix.texts[11] = "shipx";
    // A ticked custom row with text still needs a custom suffix letter.
    cases.push_back({customNoSuffix, "You must specify a custom suffix.", kCustomSuffixBox});
    TReplaceWordForm customNoText = customNoSuffix;
    customNoText.customSuffix = "x";
    customNoText.texts[11] = "";
    // With the letter given, a blank custom row fails like any other ticked row.
    cases.push_back({customNoText, "You must specify a replacement.", 11});
    for (const Case& c : cases) {
        const auto check = c.form.Check();
        EXPECT_FALSE(check.Ok());
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.field, c.box) << c.message;
    }
    // Unticked rows may stay blank.
    TReplaceWordForm unticked = ok;
    unticked.texts[2] = "";
    EXPECT_TRUE(unticked.Check().Ok());
}

TEST(ReplaceWordDialog, SigAndShip) {
    fake::ScriptedPrompt prompt;
    TTavletHead head = Head("sig");
    head.SuffixText[0].Assign("kept");
    head.CustomSuffix = 'z';
    // The word box starts empty, so no row can be ticked.
    TfrmReplace dialog(nullptr, prompt, head, SuffixLetters(false));
    // Row captions come from the head's name "sig"; row 11 is the custom row.
    EXPECT_EQ(dialog.cbxForm[4]->text(), QStringLiteral("sigg"));
    EXPECT_EQ(dialog.cbxForm[11]->text(), QStringLiteral("Custom"));
    // The stored custom suffix fills its box.
    EXPECT_EQ(dialog.edtCustomSuffix->text(), QStringLiteral("z"));
    // Nothing can be ticked without a word; a row's buttons follow its box.
    EXPECT_FALSE(dialog.cbxForm[4]->isEnabled());
    dialog.edtWord->setText(QStringLiteral("ship"));
    EXPECT_TRUE(dialog.cbxForm[4]->isEnabled());
    // A row's fill buttons and text box follow its tick, not just the word.
    EXPECT_FALSE(dialog.btnFill[4][0]->isEnabled());
    EXPECT_FALSE(dialog.edtText[4]->isEnabled());
    dialog.cbxForm[4]->setChecked(true);
    EXPECT_TRUE(dialog.btnFill[4][1]->isEnabled());
    EXPECT_TRUE(dialog.edtText[4]->isEnabled());

    // Button index to result: 1 is "+ing", 2 is "<-ing", 0 the plain "ing".
    const std::pair<int, const char*> buttons[] = {{1, "shipping"}, {2, "shiing"}, {0, "shiping"}};
    for (const auto& [index, expected] : buttons) {
        dialog.btnFill[4][index]->click();
        EXPECT_EQ(dialog.edtText[4]->text().toStdString(), expected);
    }
    // Leaves "shipping" in row 4 for the result checks below.
    dialog.btnFill[4][1]->click();

    // The custom suffix box takes "x" or "1" but not "s".
    dialog.cbxForm[11]->setChecked(true);
    dialog.edtCustomSuffix->clear();
    // Form letters are refused as they are typed, in either case.
    QTest::keyClicks(dialog.edtCustomSuffix, QStringLiteral("s"));
    EXPECT_EQ(dialog.edtCustomSuffix->text(), QString());
    QTest::keyClicks(dialog.edtCustomSuffix, QStringLiteral("S"));
    EXPECT_EQ(dialog.edtCustomSuffix->text(), QString());
    QTest::keyClicks(dialog.edtCustomSuffix, QStringLiteral("1"));
    EXPECT_EQ(dialog.edtCustomSuffix->text(), QStringLiteral("1"));
    dialog.edtCustomSuffix->clear();
    QTest::keyClicks(dialog.edtCustomSuffix, QStringLiteral("x"));
    EXPECT_EQ(dialog.edtCustomSuffix->text(), QStringLiteral("x"));

    // A ticked custom row without text is refused, with the focus on its box.
    EXPECT_FALSE(dialog.TryAccept());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets ReplaceWord Error");
    EXPECT_EQ(prompt.Asked()[0].text, "You must specify a replacement.\r\nPlease correct.");

    dialog.edtText[11]->setText(QStringLiteral("shipx"));
    ASSERT_TRUE(dialog.TryAccept());
    EXPECT_EQ(dialog.Word(), "ship");
    const TTavletHead& out = dialog.Head();
    EXPECT_EQ(out.BaseWord.View(), "ship");
    EXPECT_EQ(out.SuffixText[4].View(), "shipping");
    // Every row's text is written to the head; only the ticked rows set bits in the mask.
    EXPECT_EQ(out.SuffixText[0].View(), "kept"); // unticked texts are written too
    EXPECT_EQ(out.SuffixText[11].View(), "shipx");
    EXPECT_EQ(out.CustomSuffix, 'x');
    // Rows 4 and 11: 16 + 2048 = 2064.
    EXPECT_EQ(out.SuffixMask, (1 << 4) | (1 << 11));
}

TEST(ReplaceWordDialog, AnEmptyCustomSuffixKeepsTheStoredOne) {
    fake::ScriptedPrompt prompt;
    TTavletHead head = Head("a&b");
    head.BaseWord.Assign("go");
    head.CustomSuffix = 'z';
    head.SuffixMask = 1 << 9;
    head.SuffixText[9].Assign("goes");
    TfrmReplace dialog(nullptr, prompt, head, SuffixLetters(true));
    // The name's "&" is doubled so the label shows it instead of marking a shortcut key; with the
    // "j" choice, form 5 ends in "j".
    EXPECT_EQ(dialog.cbxForm[5]->text(), QStringLiteral("a&&bj")); // "&" shown as itself
    // Rows ticked in the stored mask start ticked.
    EXPECT_TRUE(dialog.cbxForm[9]->isChecked());
    dialog.edtCustomSuffix->clear();
    ASSERT_TRUE(dialog.TryAccept());
    // A cleared custom suffix box leaves the stored letter as it was.
    EXPECT_EQ(dialog.Head().CustomSuffix, 'z');
    EXPECT_EQ(dialog.Head().SuffixMask, 1 << 9);
}

class SuffixNotice : public tavlets::testing::ConfigFixture {};

TEST_F(SuffixNotice, ShownWhileSuffixActivationIsOffAndTheAnswerSaved) {
    // A config manager loaded from the fixture's settings location.
    auto cfg = std::make_unique<config::TConfigManager>(Context());
    cfg->ReadPrefLocation();
    cfg->LoadSettings(0);
    cfg->SetBoolean("Use Suffix", true);
    int shown = 0;
    // Stands in for the notice box: it counts the calls, checks the text, and returns false as the
    // "do not tell me this again" answer.
    const NoticeFn notice = [&](const std::string& text, const std::string& caption, bool flag) {
        ++shown;
        EXPECT_EQ(caption, "Warning");
        EXPECT_EQ(text,
                  "You must have the Suffix Activation selected in order to use these keys.\r\n"
                  "\r\nThe Suffix Activation can be found under Options | Preferences | General.");
        EXPECT_TRUE(flag);
        return false; // "Do not tell me this again"
    };
    // With suffix activation on, nothing is shown.
    WarnSuffixActivation(*cfg, notice);
    EXPECT_EQ(shown, 0);
    cfg->SetBoolean("Use Suffix", false);
    WarnSuffixActivation(*cfg, notice);
    EXPECT_EQ(shown, 1);
    // The refusal was remembered, so the second call shows nothing.
    WarnSuffixActivation(*cfg, notice);
    EXPECT_EQ(shown, 1);

    // A fresh manager reads the saved answer back, so it was written out.
    auto again = std::make_unique<config::TConfigManager>(Context());
    again->ReadPrefLocation();
    again->LoadSettings(0);
    EXPECT_FALSE(again->Boolean("Prompt Suffix Replace"));
}

// ---- Tavlet Settings and Advanced Settings ----

TEST(TavletOptions, ShownAndWritten) {
    // Global settings that differ from the head's own.
    TGlobalTavletSettings global;
    global.caseSensitive = 2;
    global.noRemove = true;
    global.noLower = true;

    TTavletHead own = Head("x");
    own.UseGlobal = 0;
    own.CaseMode = 1;
    own.KeyDelay = 500;
    own.UseClipboard = 1;
    // The options hold, in order, use global, case mode, no remove, no lower, clipboard and key
    // delay; a head on its own settings shows its own values.
    EXPECT_EQ(TTavletOptions::Shown(own, global),
              (TTavletOptions{false, 1, false, false, true, 500}));

    TTavletHead usesGlobal = own;
    usesGlobal.UseGlobal = 1;
    // With UseGlobal set, case mode, no remove and no lower come from the global settings, while
    // clipboard and key delay stay the head's.
    EXPECT_EQ(TTavletOptions::Shown(usesGlobal, global),
              (TTavletOptions{true, 2, true, true, true, 500}));

    TTavletHead odd = own;
    odd.CaseMode = 0; // matching reads it as 3
    EXPECT_EQ(TTavletOptions::Shown(odd, global).caseMode, 3);

    // Choosing the global settings copies the global values into the head.
    TTavletHead written = own;
    TTavletOptions::Shown(usesGlobal, global).ToHead(written);
    EXPECT_EQ(written.UseGlobal, 1);
    EXPECT_EQ(written.CaseMode, 2);
    EXPECT_EQ(written.NoRemove, 1);
    EXPECT_EQ(written.NoLower, 1);
    // The written head differs from the original, so it counts as changed.
    EXPECT_TRUE(HeadChanged(own, written));

    // Unchanged options leave the head byte for byte as it was.
    TTavletHead same = own;
    TTavletOptions::Shown(own, global).ToHead(same);
    EXPECT_FALSE(HeadChanged(own, same));
}

TEST(TavletOptions, LeadingNumber) {
    // Only digits at the very start count: a leading space or letter gives 0, and a value past the
    // 32-bit maximum is held at 4294967295.
    const std::pair<const char*, std::uint32_t> cases[] = {{"", 0},
                                                           {"250", 250},
                                                           {"12ab", 12},
                                                           {"x12", 0},
                                                           {" 5", 0},
                                                           {"4294967295", 4294967295u},
                                                           {"99999999999", 4294967295u}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(LeadingNumber(text), expected) << text;
    }
}

TEST(TavletSettingsDialog, EnablingFollowsTheChoices) {
    TGlobalTavletSettings global;
    // The options start on the global settings, so the case choices and both boxes are off.
    TfrmTavletSettings dialog(nullptr, TTavletOptions{true, 1, false, false, false, 0}, global);
    EXPECT_TRUE(dialog.rbGlobal->isChecked());
    EXPECT_FALSE(dialog.rbCaseFirst->isEnabled());
    EXPECT_FALSE(dialog.cbxNoRemove->isEnabled());
    EXPECT_FALSE(dialog.cbxNoLower->isEnabled());
    EXPECT_FALSE(dialog.grpCase->isEnabled()); // the labels
    // Choosing custom settings turns them on.
    dialog.rbCustom->setChecked(true);
    EXPECT_TRUE(dialog.rbCaseExact->isEnabled());
    EXPECT_TRUE(dialog.cbxNoRemove->isEnabled());
    EXPECT_TRUE(dialog.cbxNoLower->isEnabled());
    // Exact case turns No Lower off.
    dialog.rbCaseExact->setChecked(true);
    EXPECT_FALSE(dialog.cbxNoLower->isEnabled());
    dialog.cbxNoRemove->setChecked(true);
    // Exact case is case mode 2, and the checked No Remove is the third field.
    EXPECT_EQ(dialog.Options(), (TTavletOptions{false, 2, true, false, false, 0}));
    // A single "&" marks the shortcut letter; "&&" shows an ampersand.
    EXPECT_EQ(dialog.btnAdvanced->text(), QStringLiteral("&Advanced"));
    EXPECT_EQ(dialog.rbCaseFirst->text(),
              QStringLiteral("&Match Uppercase First Char Between Tavlet && Text"));
}

TEST(TavletSettingsDialog, AdvancedValuesCountOnlyWhenConfirmed) {
    TfrmTavletSettings dialog(nullptr, TTavletOptions{false, 3, false, false, false, 100},
                              TGlobalTavletSettings{});
    std::optional<TAdvancedValues> answer;
    std::vector<TAdvancedValues> shown;
    // Stands in for the Advanced dialog: it records the values it is opened with and returns the
    // test's answer, where an empty answer means Cancel.
    dialog.runAdvanced = [&](const TAdvancedValues& values) {
        shown.push_back(values);
        return answer;
    };
    // Cancel keeps the delay of 100.
    dialog.AdvancedClicked(); // Cancel
    EXPECT_EQ(dialog.Options().keyDelay, 100u);
    answer = TAdvancedValues{true, 250};
    dialog.AdvancedClicked();
    answer = TAdvancedValues{false, 7};
    dialog.AdvancedClicked();
    // Each opening starts from the values last confirmed: the cancel left {false, 100}, so the
    // second opening shows that too, and the third shows the confirmed {true, 250}.
    EXPECT_THAT(shown, ElementsAre(TAdvancedValues{false, 100}, TAdvancedValues{false, 100},
                                   TAdvancedValues{true, 250}));
    // Only the last confirmed values reach the options.
    EXPECT_EQ(dialog.Options(), (TTavletOptions{false, 3, false, false, false, 7}));
}

TEST(AdvancedDialog, EnabledByTheGlobalMethods) {
    struct Case {
        int execution;
        int textMethod;
        bool playback;
        bool delay;
    };
    // In the cases shown, the playback choice is enabled only when execution is 2, and the delay
    // only when the text method is 2.
    for (const Case& c : {Case{0, 1, false, false}, Case{1, 2, false, true},
                          Case{2, 0, true, false}, Case{2, 2, true, true}}) {
        TGlobalTavletSettings global;
        global.execution = c.execution;
        global.textMethod = c.textMethod;
        TfrmAdvanced dialog(nullptr, TAdvancedValues{true, 40}, global);
        EXPECT_EQ(dialog.rbClipboard->isEnabled(), c.playback);
        EXPECT_EQ(dialog.rbKeyboard->isEnabled(), c.playback);
        EXPECT_EQ(dialog.edtDelay->isEnabled(), c.delay);
        EXPECT_EQ(dialog.lblDelay->isEnabled(), c.delay);
        EXPECT_EQ(dialog.lblMicroseconds->isEnabled(), c.delay);
        // Whatever is enabled, the given values are shown.
        EXPECT_TRUE(dialog.rbClipboard->isChecked());
        EXPECT_EQ(dialog.edtDelay->text(), QStringLiteral("40"));
    }
    TGlobalTavletSettings open;
    open.execution = open.textMethod = 2;
    TfrmAdvanced dialog(nullptr, TAdvancedValues{false, 0}, open);
    EXPECT_TRUE(dialog.rbKeyboard->isChecked());
    dialog.edtDelay->clear();
    // The delay box drops non-digits as they are typed.
    QTest::keyClicks(dialog.edtDelay, QStringLiteral("1x5"));
    EXPECT_EQ(dialog.edtDelay->text(), QStringLiteral("15"));
    dialog.rbClipboard->setChecked(true);
    EXPECT_EQ(dialog.Values(), (TAdvancedValues{true, 15}));
    dialog.edtDelay->clear();
    // An empty delay box reads as 0.
    EXPECT_EQ(dialog.Values().keyDelay, 0u);
    EXPECT_THAT(dialog.lblNote->text().toStdString(),
                ::testing::StartsWith("Note, these settings are controlled from the main "
                                      "Preferences window.  If they"));
}

} // namespace

// The editor's menu items and buttons that open a dialog, on real widgets:
// each dialog's result lands in the replacement box or in the tavlet, and is
// saved with it; and the pop-up menu over the replacement box.

#include "EditorFixture.h"

#include "TfrmAltKey.h"
#include "TfrmDateTime.h"
#include "TfrmDelay.h"
#include "TfrmFindReplace.h"
#include "TfrmReplace.h"
#include "TfrmScope.h"
#include "TfrmSymbols.h"
#include "TfrmTavletSettings.h"
#include "TfrmWait.h"
#include "TfrmWindowList.h"

#include "common/TCodePage.h"
#include "config/RegHive.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest/QTest>

namespace tavlets::testing {
namespace {

// The answer of each case is set up before the command is triggered, because the command opens its
// dialog itself and the dialog must be worked from inside it.
TEST_F(EditorTest, InsertCommandsReplaceTheSelectionWithTheirTagAndAreSaved) {
    // The command to trigger, what its dialog is made to do, and the text expected in place of the
    // selected word.
    struct Case {
        EditorCommand command;
        std::function<void()> answer;
        QString tag;
    };
    // Filled by the last case's Alt-key stub with the code the Symbols dialog hands on. It is
    // shared by reference and checked once, after the loop.
    std::string altKeyPreset;
    const std::vector<Case> cases = {
        {EditorCommand::Delay,
         [] {
             // A delay of 7 is expected as the tag <IMSD:7>.
             WorkNextDialog<ui::TfrmDelay>(DialogEnd::Ok,
                                           [](auto& d) { d.edtDelay->setText("7"); });
         },
         "<IMSD:7>"},
        {EditorCommand::DateTime,
         [] {
             // Row 11 of the date list, with zeros kept and 7 days in the past, is expected to
             // give "<DD.MM.YYYY{YP007}>", where the 7 days appear padded to three digits.
             WorkNextDialog<ui::TfrmDateTime>(DialogEnd::Ok, [](auto& d) {
                 d.rbDate->setChecked(true);
                 d.lstDates->setCurrentRow(11);
                 d.cbxNoZeros->setChecked(false);
                 d.rbPast->setChecked(true);
                 d.edtDays->setText("7");
             });
         },
         "<DD.MM.YYYY{YP007}>"},
        {EditorCommand::Symbols,
         [] {
             // The character of cell (5, 1) goes into the replacement as it is, with no tag around
             // it.
             WorkNextDialog<ui::TfrmSymbols>(DialogEnd::Ok, [](auto& d) { d.SelectCell(5, 1); });
         },
         QString::fromUtf8("\xC2\xA9")},
        {EditorCommand::Symbols,
         [&altKeyPreset] {
             // The same cell, but Alt-Key Sequence runs the stub in place of the real dialog. The
             // stub records the preset it gets and returns "0174", so the tag carries the returned
             // keys, not the preset.
             WorkNextDialog<ui::TfrmSymbols>(DialogEnd::Ok, [&altKeyPreset](auto& d) {
                 d.SelectCell(5, 1);
                 d.runAltKey = [&altKeyPreset](const std::string& preset) {
                     altKeyPreset = preset;
                     return std::optional<std::string>("0174");
                 };
                 // This is clicked while the Symbols dialog is still open, so the Alt-key result
                 // is in place before the dialog ends with OK.
                 d.AltKeyClicked();
             });
         },
         "<ALTKEYP:0174>"},
    };
    // Each case saves its tavlet under its own name: sig1, sig2, and so on.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        // Each case gets a fresh editor, which editor.reset() discards at the end of the case.
        TfrmEditor& e = NewEditor();
        e.edtName->setText(QString("sig%1").arg(++n));
        e.mmKeys->setPlainText("Dear Sir");
        QTextCursor cursor = e.mmKeys->textCursor();
        // Positions 5 to 8 select "Sir" in "Dear Sir"; the command must replace exactly that.
        cursor.setPosition(5);
        cursor.setPosition(8, QTextCursor::KeepAnchor); // "Sir"
        e.mmKeys->setTextCursor(cursor);
        // Saving first leaves the editor unmodified, so a later Modified() can only come from the
        // command.
        ASSERT_TRUE(e.SaveEditedTavlet());
        ASSERT_FALSE(e.Modified());

        // A disabled action would not run on trigger(), and the checks below would then fail for
        // the wrong reason.
        ASSERT_TRUE(e.Action(c.command)->isEnabled());
        c.answer();
        e.Action(c.command)->trigger();

        EXPECT_EQ(e.mmKeys->toPlainText(), "Dear " + c.tag);
        // The caret ends right after the inserted tag. For "<IMSD:7>", which is 8 characters, that
        // is 5 + 8 = 13.
        EXPECT_EQ(e.mmKeys->textCursor().position(), 5 + c.tag.size());
        EXPECT_TRUE(e.Modified());
        ASSERT_TRUE(e.SaveEditedTavlet());
        // The stored text is in the ANSI code page, so the expected value is converted from UTF-8
        // the same way. This matters for the symbol case, which is not plain ASCII.
        EXPECT_EQ(Load(e.RecordId()).text,
                  AnsiCodePage().FromUtf8(("Dear " + c.tag).toStdString()));
        e.SetModified(false);
        editor.reset();
    }
    // The code of cell (5, 1) reached the Alt-key step as "0169", padded to four digits.
    EXPECT_EQ(altKeyPreset, "0169");
}

// Two passes: first the dialog is rejected, which must leave the box empty and the editor
// unmodified; then a 5-second wait is accepted and inserted.
TEST_F(EditorTest, WaitForKeypressInsertsItsCommandAndCancelChangesNothing) {
    TfrmEditor& e = NewEditor();
    e.SetModified(false);
    // A zero-delay timer fires only once trigger() has entered the dialog's modal loop, so the
    // active modal widget is then the dialog. If no dialog is open, nothing happens.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            d->reject();
        }
    });
    e.Action(EditorCommand::WaitForKeypress)->trigger();
    EXPECT_TRUE(e.mmKeys->toPlainText().isEmpty());
    EXPECT_FALSE(e.Modified());

    // Zero hours, zero minutes and 5 seconds. Only the start of the tag and its Seconds="5" end
    // are checked, not the key part in between.
    WorkNextDialog<ui::TfrmWait>(DialogEnd::Ok, [](auto& d) {
        d.edtHours->setText("0");
        d.edtMinutes->setText("0");
        d.edtSeconds->setText("5");
    });
    e.Action(EditorCommand::WaitForKeypress)->trigger();
    EXPECT_TRUE(e.mmKeys->toPlainText().startsWith("<WAIT FOR KEY PRESS Key="));
    EXPECT_TRUE(e.mmKeys->toPlainText().endsWith("Seconds=\"5\"/>"));
    EXPECT_TRUE(e.Modified());
}

TEST_F(EditorTest, ScopeChosenFromTheVisibleWindowsIsSavedWithTheTavlet) {
    // The fake window source lists two visible windows for the window list dialog.
    windows.titles = {"Untitled - Editor", "Terminal"};
    TfrmEditor& e = NewEditor();
    e.edtName->setText("sig");
    ASSERT_TRUE(e.SaveEditedTavlet());
    // A new tavlet is saved with the global scope, flag 1.
    EXPECT_EQ(e.GlobalScope(), 1);
    ASSERT_TRUE(e.btnScope->isEnabled());

    // Starts at -1, so a window list that never opened fails the count check below.
    int listed = -1;
    WorkNextDialog<ui::TfrmScope>(DialogEnd::Ok, [&listed](ui::TfrmScope& d) {
        EXPECT_TRUE(d.cbxGlobal->isChecked());
        d.cbxGlobal->setChecked(false);
        // Set up inside the scope dialog's handling, because AddClicked opens the window list from
        // there.
        WorkNextDialog<ui::TfrmWindowList>(DialogEnd::Ok, [&listed](ui::TfrmWindowList& w) {
            listed = w.lstVisible->count();
            w.edtTitle->setText("Terminal");
            // Index 1 of the match box is exact matching, which must come back as sfExact.
            w.cmbMatch->setCurrentIndex(1); // exact
        });
        d.AddClicked();
    });
    e.btnScope->click();
    EXPECT_EQ(listed, 2);
    // The window list filled itself by asking the fake at least once.
    EXPECT_GE(windows.queries, 1);
    EXPECT_TRUE(e.Modified());
    ASSERT_TRUE(e.SaveEditedTavlet());

    TScopeArray scopes;
    // Starts at 9, a value that LoadScope must overwrite, so 0 afterwards shows it was actually
    // read.
    std::uint8_t global = 9;
    // Reads the scope straight from the database file named by the "Current File" setting, not
    // from the editor.
    ASSERT_TRUE(database->LoadScope(config->Text("Current File"), e.RecordId(), scopes, global));
    EXPECT_EQ(global, 0);
    ASSERT_EQ(scopes.size(), 1u);
    EXPECT_EQ(scopes[0].Title.Str(), "Terminal");
    EXPECT_TRUE(scopes[0].Flags & sfExact);

    // Cancel keeps the scope and the saved state.
    QTimer::singleShot(0, [] {
        // Rejected from a zero-delay timer, as in the Wait test. Cancel must keep the one scope
        // and leave the editor unmodified.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            d->reject();
        }
    });
    e.btnScope->click();
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(e.Scopes().size(), 1u);
}

TEST_F(EditorTest, TavletSettingsChangedInOptionsAreSavedAndUnchangedOnesLeaveItUnmodified) {
    TfrmEditor& e = NewEditor();
    e.edtName->setText("sig");
    ASSERT_TRUE(e.SaveEditedTavlet());
    // A new tavlet follows the global settings (UseGlobal 1).
    ASSERT_EQ(e.Head().UseGlobal, 1);

    // Choosing custom settings turns UseGlobal to 0; exact case is expected to be stored as
    // CaseMode 2.
    WorkNextDialog<ui::TfrmTavletSettings>(DialogEnd::Ok, [](ui::TfrmTavletSettings& d) {
        d.rbCustom->setChecked(true);
        d.rbCaseExact->setChecked(true);
        d.cbxNoRemove->setChecked(true);
    });
    e.Action(EditorCommand::Options)->trigger();
    EXPECT_TRUE(e.Modified());
    ASSERT_TRUE(e.SaveEditedTavlet());
    const TTavletHead saved = Load(e.RecordId()).head;
    EXPECT_EQ(saved.UseGlobal, 0);
    EXPECT_EQ(saved.CaseMode, 2);
    EXPECT_EQ(saved.NoRemove, 1);

    // The empty handler accepts the dialog exactly as shown; OK alone must not mark the tavlet
    // modified.
    WorkNextDialog<ui::TfrmTavletSettings>(DialogEnd::Ok, [](ui::TfrmTavletSettings&) {});
    e.Action(EditorCommand::Options)->trigger();
    EXPECT_FALSE(e.Modified());
}

// OK on the settings as shown leaves the tavlet as it was, also where the
// dialog shows other values than the stored ones: a case mode outside 1..3
// (shown as none) and a tavlet that follows the global settings (shown with
// the global values).
TEST_F(EditorTest, OkWithoutChangesInOptionsLeavesAStoredTavletUnmodified) {
    // The global values differ from each tavlet's own, so the dialog for a tavlet that follows
    // them shows values other than those stored.
    config->SetInteger("Case Sensitive", 2);
    config->SetBoolean("No Remove", true);
    struct Case {
        const char* what;
        std::uint8_t useGlobal;
        std::uint16_t caseMode;
    };
    // Case modes 0 and 7 lie outside 1..3; the third tavlet follows the global settings yet stores
    // 1 of its own.
    const Case cases[] = {{"its own settings with case mode 0", 0, 0},
                          {"its own settings with case mode 7", 0, 7},
                          {"the global settings, its own case mode 1", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTavletHead head{};
        // The name is "t", then the first letter of the description, then the case mode, giving
        // "ti0", "ti7" and "tt1".
        head.Name.Assign(std::string("t") + c.what[0] + std::to_string(c.caseMode));
        head.Enabled = 1;
        head.UseGlobal = c.useGlobal;
        head.CaseMode = c.caseMode;
        head.CategoryId = -1;
        // Returns the new record's id, which must not be negative.
        const std::int32_t id =
            database->SaveTavlet(config->Text("Current File"), -1, "", "text", head);
        ASSERT_GE(id, 0);
        TfrmEditor& e = EditEditor(id);
        ASSERT_FALSE(e.Modified());

        WorkNextDialog<ui::TfrmTavletSettings>(DialogEnd::Ok, [](ui::TfrmTavletSettings&) {});
        e.Action(EditorCommand::Options)->trigger();
        EXPECT_FALSE(e.Modified());
        // The stored case mode survives unchanged, even 0 or 7, although the dialog showed no case
        // mode for them.
        EXPECT_EQ(e.Head().CaseMode, c.caseMode);
        // The caption must not end in '*', the mark the test looks for as unsaved changes.
        EXPECT_FALSE(Caption().endsWith(QLatin1Char('*'))) << Caption().toStdString();

        // A real change is still taken, with the values shown beside it.
        WorkNextDialog<ui::TfrmTavletSettings>(DialogEnd::Ok, [](ui::TfrmTavletSettings& d) {
            // Custom settings with first-letter case are expected as UseGlobal 0 and CaseMode 1.
            d.rbCustom->setChecked(true);
            d.rbCaseFirst->setChecked(true);
        });
        e.Action(EditorCommand::Options)->trigger();
        EXPECT_TRUE(e.Modified());
        EXPECT_EQ(e.Head().UseGlobal, 0);
        EXPECT_EQ(e.Head().CaseMode, 1);
        // The flag is cleared, the editor closed and then discarded, so the next case starts with
        // a fresh editor.
        editor->SetModified(false);
        editor->close();
        editor.reset();
    }
}

// Replace Word gets the name as it stands in the box, unsaved; its word fills
// a replacement of blanks only, its forms go into the tavlet and are saved.
// The suffix notice goes through the program's notice box, and once the user
// ticked "Do not tell me this again" it is not shown again.
TEST_F(EditorTest, ReplaceWordNamesItsFormsAfterTheBoxAndFillsABlankReplacement) {
    TfrmEditor& e = NewEditor();
    e.edtName->setText("shp");
    // A replacement of blanks and a line break only, which the word from the dialog may fill.
    e.mmKeys->setPlainText("  \n ");
    QString caption;
    noticeAnswer = false;
    WorkNextDialog<ui::TfrmReplace>(DialogEnd::Ok, [&caption](ui::TfrmReplace& d) {
        // The caption of form 4 is read from the dialog: the unsaved name "shp" in the box,
        // followed by "g".
        caption = d.cbxForm[4]->text();
        d.edtWord->setText("ship");
        d.cbxForm[4]->setChecked(true);
        // Fills form 4 from the word with "+ing"; the stored form is expected to be "shipping",
        // with the p doubled.
        d.btnFill[4][1]->click(); // "+ing"
    });
    e.btnReplaceWord->click();
    EXPECT_EQ(caption, "shpg");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].starts_with("Warning: You must have the Suffix Activation selected"))
        << notices[0];
    EXPECT_EQ(e.mmKeys->toPlainText(), "ship");
    // The head's name is still empty; "shp" reaches it only when the tavlet is saved.
    EXPECT_EQ(e.Head().Name.Str(), ""); // the name is taken from the box when saving
    ASSERT_TRUE(e.SaveEditedTavlet());
    const Stored s = Load(e.RecordId());
    EXPECT_EQ(s.head.Name.Str(), "shp");
    EXPECT_EQ(s.text, "ship");
    EXPECT_EQ(s.head.BaseWord.Str(), "ship");
    EXPECT_EQ(s.head.SuffixText[4].Str(), "shipping");
    // Only form 4 is ticked, so the mask is bit 4, which is 16.
    EXPECT_EQ(s.head.SuffixMask, 1 << 4);

    // A written replacement stays; OK without a change leaves the tavlet
    // unmodified; Cancel keeps what was there.
    e.mmKeys->setPlainText("Shipping & handling");
    // Saved so that the next dialog is compared with this written text.
    ASSERT_TRUE(e.SaveEditedTavlet());
    WorkNextDialog<ui::TfrmReplace>(DialogEnd::Ok, [](ui::TfrmReplace& d) {
        EXPECT_EQ(d.edtWord->text(), "ship");
        EXPECT_TRUE(d.cbxForm[4]->isChecked());
    });
    e.btnReplaceWord->click();
    EXPECT_EQ(e.mmKeys->toPlainText(), "Shipping & handling");
    EXPECT_FALSE(e.Modified());
    // Cancel discards the untick, so the mask stays 16 and the suffix notice is not shown again.
    WorkNextDialog<ui::TfrmReplace>(DialogEnd::Cancel,
                                    [](ui::TfrmReplace& d) { d.cbxForm[4]->setChecked(false); });
    e.btnReplaceWord->click();
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(e.Head().SuffixMask, 1 << 4);
    EXPECT_EQ(notices.size(), 1u);
}

// Symbols, then "Alt-Key Sequence": the real dialog takes hexadecimal keys
// exactly when the user's "EnableHexNumpad" is "1", and its keys land in the
// replacement as an Alt-key command.
TEST_F(EditorTest, AltKeySequenceTakesHexadecimalKeysOnlyWhenTheUserEnabledThem) {
    const struct {
        // A null value deletes the user's value, so no value is set at all.
        const char* enableHexNumpad; // nullptr: not set
        const char* typed;
        const char* inserted;
    } cases[] = {
        {nullptr, "+20ac", "<ALTKEYP:20>"},
        {"0", "+20ac", "<ALTKEYP:20>"},
        {"1", "+20ac", "<ALTKEYP:+20ac>"},
        {"1", "01690", "<ALTKEYP:01690>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enableHexNumpad ? c.enableHexNumpad : "not set");
        {
            // The hive lives in its own scope, so it is flushed and gone before the editor opens
            // the Alt-key dialog.
            config::RegHive hive(files, UserHivePath(), "HKEY_CURRENT_USER");
            hive.Refresh();
            if (c.enableHexNumpad) {
                hive.SetValue("Control Panel\\Input Method", "EnableHexNumpad",
                              config::RegValue::String(c.enableHexNumpad));
            } else {
                // Deleted, so that no value left by an earlier case carries over.
                hive.DeleteValue("Control Panel\\Input Method", "EnableHexNumpad");
            }
            hive.Flush();
        }
        TfrmEditor& e = NewEditor();
        QString preset;
        // Inside the Symbols handling, the Alt-key dialog's handling is set up first;
        // AltKeyClicked then opens the real dialog.
        WorkNextDialog<ui::TfrmSymbols>(DialogEnd::Ok, [&](ui::TfrmSymbols& d) {
            d.SelectCell(5, 1); // code 169
            WorkNextDialog<ui::TfrmAltKey>(DialogEnd::Ok, [&](ui::TfrmAltKey& a) {
                // The preset is read before the box is cleared; it is expected to be "0169".
                preset = a.edtKeys->text();
                a.edtKeys->clear();
                // Typed key by key so that the box's input filter sees each character. Without
                // hexadecimal keys only "20" of "+20ac" is kept.
                QTest::keyClicks(a.edtKeys, c.typed);
            });
            d.AltKeyClicked();
        });
        e.Action(EditorCommand::Symbols)->trigger();
        EXPECT_EQ(preset, "0169");
        EXPECT_EQ(e.mmKeys->toPlainText(), c.inserted);
        e.SetModified(false);
        editor.reset();
    }
}

// Find, Find Again and Search and Replace work on the replacement box, and
// the searches are kept in the settings for the next time.
TEST_F(EditorTest, FindFindAgainAndSearchAndReplaceWorkOnTheReplacement) {
    // The stored "\r\n" becomes a single line break in the box.
    TfrmEditor& e = EditEditor(AddTavlet("sig", "one two\r\ntwo one"));
    const auto selection = [&e] {
        return std::make_pair(e.mmKeys->textCursor().selectionStart(),
                              e.mmKeys->textCursor().selectionEnd());
    };
    EXPECT_EQ(e.Action(EditorCommand::Find)->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_EQ(e.Action(EditorCommand::SearchReplace)->shortcut(), QKeySequence("Ctrl+R"));
    WorkNextDialog<ui::TfrmFindReplace>(DialogEnd::Cancel, [](ui::TfrmFindReplace& d) {
        EXPECT_EQ(d.Mode(), ui::TFindMode::EditFind);
        // "TWO" finds "two" at 4..7, so this search ignores case.
        d.cmbxFind->setEditText("TWO");
        // Find Next selects the match, and Cancel then only closes the dialog, leaving the
        // selection.
        d.btnFindNext->click();
    });
    e.Action(EditorCommand::Find)->trigger();
    EXPECT_EQ(selection(), std::make_pair(4, 7));
    e.Action(EditorCommand::FindAgain)->trigger();
    // "one two" is 7 characters and the line break adds one, so the second "two" starts at 8.
    EXPECT_EQ(selection(), std::make_pair(8, 11)); // the line break counts one
    EXPECT_FALSE(e.Modified());

    // The caret goes to the start so that Replace All covers both occurrences of "one".
    e.mmKeys->moveCursor(QTextCursor::Start); // Replace All goes on from the caret
    WorkNextDialog<ui::TfrmFindReplace>(DialogEnd::Cancel, [](ui::TfrmFindReplace& d) {
        EXPECT_EQ(d.Mode(), ui::TFindMode::EditReplace);
        // Item 0 of the find history is the search from the Find pass.
        EXPECT_EQ(d.cmbxFind->itemText(0), "TWO"); // the last search comes back
        d.cmbxFind->setEditText("one");
        d.cmbxReplace->setEditText("1");
        d.btnReplaceAll->click();
    });
    e.Action(EditorCommand::SearchReplace)->trigger();
    // The box holds "\n"; saving turns it back into "\r\n".
    EXPECT_EQ(e.mmKeys->toPlainText(), "1 two\ntwo 1");
    EXPECT_TRUE(e.Modified());
    ASSERT_TRUE(e.SaveEditedTavlet());
    EXPECT_EQ(Load(e.RecordId()).text, "1 two\r\ntwo 1");
}

// A right click in the replacement box shows Undo, Cut, Copy, Paste, Delete |
// Select All at the pointer, enabled for what there is to do, and each item
// acts on the replacement.
TEST_F(EditorTest, RightClickInTheReplacementShowsEditItemsAtThePointerThatAct) {
    TfrmEditor& e = EditEditor(AddTavlet("sig", "one two"));
    const auto select = [&e](int from, int to) {
        QTextCursor cursor = e.mmKeys->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        e.mmKeys->setTextCursor(cursor);
    };
    QMenu& menu = *e.ReplacementMenu;
    const auto rightClick = [&e, &menu] {
        // A point in viewport coordinates; its global position is where the menu must appear.
        const QPoint at(30, 12);
        const QPoint global = e.mmKeys->viewport()->mapToGlobal(at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, global);
        QApplication::sendEvent(e.mmKeys->viewport(), &event);
        EXPECT_TRUE(menu.isVisible());
        EXPECT_EQ(menu.pos(), global);
        std::string enabled;
        for (QAction* a : menu.actions()) {
            // Builds one entry per action: "| " for a separator, otherwise "1 " if enabled and "0
            // " if not.
            enabled += a->isSeparator() ? "| " : a->isEnabled() ? "1 " : "0 ";
        }
        menu.hide();
        return enabled;
    };
    // Looks an action up by its text, ampersand included. On a miss it records a failure and
    // returns the first action, so the test can carry on.
    const auto item = [&menu](const char* text) -> QAction& {
        for (QAction* a : menu.actions()) {
            if (a->text() == text) {
                return *a;
            }
        }
        ADD_FAILURE() << text << " is not in the menu";
        return *menu.actions().front();
    };
    std::string items;
    for (QAction* a : menu.actions()) {
        items += a->isSeparator() ? "| " : a->text().toStdString() + " ";
    }
    EXPECT_EQ(items, "&Undo Cu&t &Copy &Paste &Delete | Select &All ");

    select(4, 7);
    // With "two" selected, everything but Undo is enabled; nothing has been done yet that could be
    // undone.
    EXPECT_EQ(rightClick(), "0 1 1 1 1 | 1 ");
    item("&Copy").trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "two");
    e.mmKeys->moveCursor(QTextCursor::Start);
    // With no selection, only Paste (the clipboard holds "two") and Select All are enabled.
    EXPECT_EQ(rightClick(), "0 0 0 1 0 | 1 ");
    item("&Paste").trigger();
    EXPECT_EQ(e.mmKeys->toPlainText(), "twoone two");
    EXPECT_TRUE(e.Modified());
    // The paste can now be undone, so Undo is enabled.
    EXPECT_EQ(rightClick(), "1 0 0 1 0 | 1 ");
    item("&Undo").trigger();
    EXPECT_EQ(e.mmKeys->toPlainText(), "one two");
    select(0, 4);
    // Positions 0 to 4 are "one ", so deleting them leaves "two".
    item("&Delete").trigger();
    EXPECT_EQ(e.mmKeys->toPlainText(), "two");
    item("Select &All").trigger();
    EXPECT_EQ(e.mmKeys->textCursor().selectedText(), "two");
    item("Cu&t").trigger();
    EXPECT_EQ(e.mmKeys->toPlainText(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "two");
    // In an empty box Select All is off, while Undo and Paste stay on.
    EXPECT_EQ(rightClick(), "1 0 0 1 0 | 0 ");
}

} // namespace
} // namespace tavlets::testing

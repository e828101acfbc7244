// The tavlet editor on real widgets over a real tavlet file: new mode and the
// close question, the name box, the playback bar, saving, rich and plain text,
// import, export and printing, and what the next editor gets back.

#include "EditorFixture.h"

#include "DocumentToRtf.h"
#include "RtfToDocument.h"
#include "TToolbarStore.h"

#include "common/RtfReader.h"
#include "common/TCodePage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace tavlets::testing {
namespace {

// With an empty name, answering Yes to the save question runs a save that fails on the name, so
// two prompts appear (the question, then the error) and close() returns false with nothing
// written.
TEST_F(EditorTest, NewTavletStartsModifiedAndEmptyNameKeepsItOpenOnClose) {
    TfrmEditor& e = NewEditor();
    EXPECT_EQ(Caption(), "Modify Keys - []*");
    EXPECT_TRUE(e.NewMode());
    // Either the name box holds the focus or no widget has focus at all, as happens when the
    // window never became active.
    EXPECT_TRUE(e.edtName->hasFocus() || QApplication::focusWidget() == nullptr);

    prompt.ScriptAnswer(PromptAnswer::Yes);
    EXPECT_FALSE(e.close());
    EXPECT_TRUE(e.isVisible());
    ASSERT_EQ(prompt.Asked().size(), 2u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Confirm Save");
    EXPECT_EQ(prompt.Asked()[0].text,
              "The tavlet has been modified.\r\nDo you want to save the changes?");
    EXPECT_EQ(prompt.Asked()[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompt.Asked()[1].caption, "Error");
    EXPECT_EQ(prompt.Asked()[1].text, "You must specify the original tavlet.\r\nPlease correct.");
    EXPECT_EQ(TavletCount(), 0);

    // Cancel keeps it open, except while the session ends; No closes unsaved.
    prompt.ScriptAnswer(PromptAnswer::Cancel);
    // Cancel alone refuses the close; once SetSessionEnding(true) is set, the same Cancel lets
    // close() succeed and still writes nothing.
    EXPECT_FALSE(e.close());
    e.SetSessionEnding(true);
    prompt.ScriptAnswer(PromptAnswer::Cancel);
    EXPECT_TRUE(e.close());
    EXPECT_EQ(TavletCount(), 0);
    // Every scripted answer must have been consumed, so no prompt was skipped or added.
    EXPECT_TRUE(prompt.AllAnswersUsed());
}

TEST_F(EditorTest, TypedSpacesAndSeparatorsAreDiscardedButPastedOnesWarn) {
    TfrmEditor& e = NewEditor();
    e.edtName->setFocus();
    // Typed space, '~' and '(' are dropped as keys arrive, so "a b~c(d" leaves "abcd"; the caption
    // shows the name and the '*' of a modified tavlet.
    QTest::keyClicks(e.edtName, "a b~c(d");
    EXPECT_EQ(e.edtName->text(), "abcd");
    EXPECT_EQ(Caption(), "Modify Keys - [abcd]*");
    EXPECT_EQ(e.PlaybackBar()->lblPlaybackInstructions->text(), "To play back:");

    const struct {
        const char* pasted;
        const char* named;
    } cases[] = {{"si~g", "\r\n~ is in the list"}, {"a~b(c", "\r\n~( are in the list"}};
    for (const auto& c : cases) {
        e.edtName->clear();
        QApplication::clipboard()->setText(c.pasted);
        e.edtName->paste();
        EXPECT_EQ(e.edtName->text(), c.pasted);
        ui::TPlaybackBar* bar = e.PlaybackBar();
        EXPECT_FALSE(bar->isHidden());
        EXPECT_EQ(bar->lblPlaybackInstructions->text(), "Warning: ");
        EXPECT_EQ(bar->lblPlayback->text(), " This tavlet cannot be launched  ");
        EXPECT_TRUE(bar->lblPlaybackPrefix->isHidden());
        EXPECT_TRUE(bar->lblPlaybackSuffix->isHidden());
        EXPECT_EQ(bar->toolTip().toStdString(),
                  std::string("This tavlet cannot be played back because") + c.named +
                      " of \"Solitary Usage Separator Characters\". \r\n\r\nClick mouse for more "
                      "details.");
        EXPECT_EQ(bar->Info().HelpCode, "errch");
    }
    // An empty name hides the playback bar entirely instead of leaving the warning shown.
    e.edtName->clear();
    EXPECT_TRUE(e.PlaybackBar()->isHidden());
}

TEST_F(EditorTest, PlaybackBarShowsWhatToTypeForEachActivationMode) {
    const std::string intro = "Type these keys to play back this tavlet. \r\n";
    const std::string end = "\r\nClick mouse for more details.";
    const struct {
        const char* name;
        bool suffix, punctuation, solitary;
        const char* prefixKeys;
        const char* prefix;
        const char* suffixText;
        std::string tip;
        const char* code;
    } cases[] = {
        {"prefix //", false, true, false, "//", "//", "",
         intro +
             "\r\nYou need to type '//' before the tavlet activation \r\nbecause the Prefix "
             "Keys option is enabled. \r\n" +
             end,
         "pk"},
        {"prefix // solitary", false, false, true, "//", "//", "",
         intro +
             "\r\nYou need to type '//' before the tavlet activation \r\nbecause the Prefix "
             "Keys option is enabled. \r\n" +
             end,
         "pks"},
        {"no prefix keys, solitary", false, false, true, "", "<SPACE> or <ENTER>", "",
         intro +
             "\r\nYou need to type '<SPACE> or <ENTER>' before the \r\ntavlet activation "
             "because the Solitary Usage option is enabled.\r\n" +
             end,
         "ps"},
        {"no prefix keys", false, false, false, "", "", "", intro + end, "p"},
        {"suffix with punctuation", true, true, false, "//", "",
         "<SPACE> or <ENTER> or <Punctuation Key>",
         intro +
             "\r\nYou need to type <SPACE> or <ENTER> or a punctuation key after \r\nthe "
             "tavlet activation because the Suffix Keys and Use Punctuation \r\nCharacters "
             "options are enabled.\r\n" +
             end,
         "sp"},
        {"suffix, solitary, no punctuation", true, false, true, "", "<SPACE> or <ENTER>",
         "<SPACE> or <ENTER>",
         intro +
             "\r\nYou need to type '<SPACE> or <ENTER>' before the tavlet activation "
             "\r\nbecause the Solitary Usage option is enabled.\r\n\r\nYou need to type "
             "<SPACE> or <ENTER> after the tavlet activation \r\nbecause the Suffix Keys "
             "option is enabled.\r\n" +
             end,
         "ss"},
    };
    // One editor serves every case; only the configuration changes between rows, so
    // EnableDisable() is called to rebuild the bar from the new settings.
    TfrmEditor& e = NewEditor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config->SetBoolean("Use Suffix", c.suffix);
        config->SetBoolean("Punctuation", c.punctuation);
        config->SetBoolean("Solitary Usage", c.solitary);
        config->SetText("Prefix", c.prefixKeys);
        e.edtName->setText("sig");
        e.EnableDisable();
        ui::TPlaybackBar* bar = e.PlaybackBar();
        EXPECT_FALSE(bar->isHidden());
        EXPECT_EQ(bar->lblPlaybackInstructions->text(), "To play back:");
        EXPECT_EQ(bar->lblPlayback->text(), "sig");
        EXPECT_EQ(bar->lblPlaybackPrefix->text(), c.prefix);
        // The prefix label is hidden exactly when it has no text; in the "no prefix keys" row,
        // solitary is off and the prefix is empty, so it hides.
        EXPECT_EQ(bar->lblPlaybackPrefix->isHidden(), std::string(c.prefix).empty());
        EXPECT_EQ(bar->lblPlaybackSuffix->text(), c.suffixText);
        // The suffix label follows "Use Suffix" alone: the first row has punctuation on but suffix
        // off, and its suffix label stays hidden.
        EXPECT_EQ(bar->lblPlaybackSuffix->isHidden(), !c.suffix);
        // In the table, the help code starts with 's' when the suffix is on and 'p' otherwise,
        // then adds letters for prefix keys, solitary or punctuation; "prefix // solitary" gives
        // "pks".
        EXPECT_EQ(bar->toolTip().toStdString(), c.tip);
        EXPECT_EQ(bar->Info().HelpCode, c.code);
        // The prefix is drawn in gray whichever row applies.
        EXPECT_EQ(bar->lblPlaybackPrefix->palette().color(QPalette::WindowText), QColor(Qt::gray));
    }
}

TEST_F(EditorTest, SavingTwiceAfterAddWritesOneTavletAndClearsTheTypedBuffer) {
    TfrmEditor& e = NewEditor(-2);
    int savedSignals = 0;
    // Counts TavletSaved emissions so the test can require one per successful save.
    QObject::connect(&e, &TfrmEditor::TavletSaved, [&](std::int32_t) { ++savedSignals; });
    e.edtName->setText("sig");
    e.mmKeys->setPlainText("Best regards\nAnn");
    e.mmNotes->setPlainText("my note");
    // The first save turns new mode off, gives the tavlet a record id and drops the '*' from the
    // caption.
    ASSERT_TRUE(e.SaveEditedTavlet());
    EXPECT_FALSE(e.NewMode());
    EXPECT_EQ(Caption(), "Modify Keys - [sig]");
    const std::int32_t id = e.RecordId();
    EXPECT_GE(id, 0);
    e.mmKeys->setPlainText("Kind regards\nAnn");
    EXPECT_EQ(Caption(), "Modify Keys - [sig]*");
    // The second save must rewrite the same record: the id is unchanged and the file still holds
    // one tavlet.
    ASSERT_TRUE(e.SaveEditedTavlet());
    EXPECT_EQ(e.RecordId(), id);
    EXPECT_EQ(TavletCount(), 1);
    EXPECT_EQ(savedSignals, 2);
    // The fixture counts clears of the typed buffer; each of the two saves clears it once.
    EXPECT_EQ(typedBufferCleared, 2);

    const Stored s = Load(id);
    EXPECT_EQ(s.head.Name.Str(), "sig");
    // The box's "\n" line break is stored as "\r\n".
    EXPECT_EQ(s.text, "Kind regards\r\nAnn");
    EXPECT_EQ(s.notes, "my note");
    EXPECT_EQ(s.head.RichText, 0);
    EXPECT_EQ(s.head.CategoryId, -1); // added while the whole file was shown
    EXPECT_EQ(s.head.Enabled, 1);
    // A saved editor closes without asking, so the prompt log stays empty.
    EXPECT_TRUE(e.close()); // saved: no question
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(EditorTest, AReadOnlyFileIsRefusedWithItsReasonAndNothingIsWritten) {
    TfrmEditor& e = NewEditor();
    e.edtName->setText("sig");
    // The fixture's file layer refuses writes under this folder, which makes the save fail the way
    // a read-only file would.
    files.readOnlyFolder = dir.Path("data/");
    EXPECT_FALSE(e.SaveEditedTavlet());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    const std::string text = prompt.Asked()[0].text;
    // Only the start and end of the message are fixed; the reason in between comes from the failed
    // write and is not compared.
    EXPECT_TRUE(text.starts_with("Cannot change this file: \r\n  " + DataPath("one.tvx") +
                                 "\r\n\r\nDue to the following:\r\n  "))
        << text;
    EXPECT_TRUE(text.ends_with("\r\n\r\nPlease make sure that the file is not read only and that "
                               "you have permission to write to the file."));
    // A refused save leaves the editor modified and in new mode, so the edits are not lost.
    EXPECT_TRUE(e.Modified());
    EXPECT_TRUE(e.NewMode());
    files.readOnlyFolder.clear();
    EXPECT_EQ(TavletCount(), 0);
}

// A plain text, a name or notes would keep '?' for a character the code page
// lacks: the save is refused, names the characters and writes nothing. Rich
// text keeps them.
TEST_F(EditorTest, CharactersTheCodePageLacksAreRefusedUnlessRichTextKeepsThem) {
    struct Case {
        const char* name;
        const char* text;
        const char* notes;
        bool rich;
        std::string said; // the start of the error; empty: saved
    };
    // Each row is a fresh editor; "said" holds the expected start of the refusal, and an empty
    // "said" means the save must succeed.
    const Case cases[] = {
        {"ru", "\u041f\u0440\u0438\u0432\u0435\u0442 \u20ac", "", false,
         "The text holds characters that cannot be saved in it: "
         "\u041f\u0440\u0438\u0432\u0435\u0442\r\nTick Rich Text"},
        {"\u0444", "text", "", false,
         "The original tavlet holds characters that cannot be saved in it: \u0444\r\n"},
        {"em", "text", "\U0001F600", true,
         "The notes holds characters that cannot be saved in it: \U0001F600\r\n"},
        {"rich", "\u041f\u0440\u0438\u0432\u0435\u0442", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t asked = prompt.Asked().size();
        TfrmEditor& e = NewEditor();
        e.edtName->setText(QString::fromUtf8(c.name));
        e.cbxRichText->setChecked(c.rich);
        e.mmKeys->setPlainText(QString::fromUtf8(c.text));
        e.mmNotes->setPlainText(QString::fromUtf8(c.notes));
        const int before = TavletCount();
        if (c.said.empty()) {
            ASSERT_TRUE(e.SaveEditedTavlet());
            // The stored RTF must carry a Unicode escape with a '?' fallback for the Cyrillic
            // text, instead of losing it.
            EXPECT_NE(Load(e.RecordId()).text.find("\\u1055?"), std::string::npos);
            continue;
        }
        EXPECT_FALSE(e.SaveEditedTavlet());
        ASSERT_EQ(prompt.Asked().size(), asked + 1);
        const std::string said = prompt.Asked().back().text;
        EXPECT_TRUE(said.starts_with(c.said)) << said;
        EXPECT_TRUE(said.ends_with("\r\nPlease correct.")) << said;
        // An unchanged tavlet count shows that a refused save wrote nothing.
        EXPECT_EQ(TavletCount(), before);
        EXPECT_TRUE(e.Modified());
    }
}

TEST_F(EditorTest, ClearingPlaybackRichTextSavesOnlyThePlainText) {
    const std::int32_t id =
        AddRich("rich", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello \\b bold\\b0\\par "
                        "second\\par}");
    TfrmEditor& e = EditEditor(id);
    EXPECT_EQ(Caption(), "Modify Keys - [rich]");
    EXPECT_TRUE(e.cbxRichText->isChecked());
    // The rich-text toolbar is visible only while Rich Text is ticked; unticking it hides the
    // toolbar and marks the tavlet modified.
    EXPECT_FALSE(e.tbrRichText->isHidden());
    e.cbxRichText->setChecked(false);
    EXPECT_TRUE(e.tbrRichText->isHidden());
    EXPECT_EQ(Caption(), "Modify Keys - [rich]*");
    ASSERT_TRUE(e.SaveEditedTavlet());
    const Stored s = Load(id);
    EXPECT_EQ(s.head.RichText, 0);
    // Bold is dropped and each \par becomes "\r\n" between paragraphs, with none after the last.
    EXPECT_EQ(s.text, "Hello bold\r\nsecond");
}

TEST_F(EditorTest, ARichTavletMadeInTheEditorComesBackUnchangedAfterOpenAndSave) {
    TfrmEditor& e = NewEditor();
    e.edtName->setText("letter");
    e.cbxRichText->setChecked(true);
    e.mmKeys->setFocus();
    e.mmKeys->insertPlainText("Dear ");
    // Bold is toggled on before "Ann" and off after it, so only that word must come out wrapped in
    // \b ... \b0.
    e.Action(EditorCommand::Bold)->trigger();
    e.mmKeys->insertPlainText("Ann");
    e.Action(EditorCommand::Bold)->trigger();
    e.mmKeys->insertPlainText(QString::fromUtf8(",\n\u20ac 5 \u2014 caf\u00e9\t<TAB>"));
    e.Action(EditorCommand::AlignCenter)->trigger();
    ASSERT_TRUE(e.SaveEditedTavlet());
    const std::int32_t id = e.RecordId();
    const Stored first = Load(id);
    EXPECT_EQ(first.head.RichText, 1);
    // RtfPlainText returns the stored bytes in the file's code page, so the euro sign, the dash
    // and the accented e appear as single bytes, not UTF-8.
    EXPECT_EQ(RtfPlainText(first.text), "Dear Ann,\r\n\x80 5 \x97 caf\xe9\t<TAB>");
    EXPECT_NE(first.text.find("\\b Ann\\b0"), std::string::npos) << first.text;
    EXPECT_NE(first.text.find("\\qc"), std::string::npos) << first.text;
    // The first editor is destroyed so that EditEditor builds a new one that reads the record from
    // the file.
    editor.reset();

    TfrmEditor& again = EditEditor(id);
    // Loading a rich tavlet must not count as a change, or the second save would follow different
    // steps.
    EXPECT_FALSE(again.Modified());
    EXPECT_TRUE(again.cbxRichText->isChecked());
    ASSERT_TRUE(again.SaveEditedTavlet());
    // Opening and saving again must reproduce the stored RTF byte for byte.
    EXPECT_EQ(Load(id).text, first.text);
}

TEST_F(EditorTest, MenusAndToolbarFollowTheirOrderAndEveryCommandIsEnabled) {
    TfrmEditor& e = NewEditor();
    std::vector<std::string> menus;
    // Each menu becomes "Title:" followed by its item texts, with " |" for each separator, so
    // order and grouping are checked in one comparison.
    for (QAction* menu : e.menuBar()->actions()) {
        std::string items = menu->text().toStdString() + ":";
        for (QAction* a : menu->menu()->actions()) {
            items += a->isSeparator() ? " |" : " " + a->text().toStdString();
        }
        menus.push_back(items);
    }
    EXPECT_EQ(menus, (std::vector<std::string>{
                         "&File: &Save Save and C&lose | &Import Text File... &Export As Text "
                         "File... | &Print... | E&xit",
                         "&Edit: &Undo | Cu&t &Copy &Paste &Delete | &Find... Find &Again... "
                         "Search and &Replace... | Select &All",
                         "&Misc: &Options | &Misc Key &Symbols &Date/Time | Spell &Check Check "
                         "Spelling As You &Type I&nclude Words... E&xclude Words... D&elay &Wait "
                         "for Keypress",
                         "&Help: &Help"}));
    std::string toolbar;
    for (QAction* a : e.MainToolbar->actions()) {
        // Toolbar buttons are joined the same way, with "| " marking separators.
        toolbar += a->isSeparator() ? "| " : a->text().toStdString() + " ";
    }
    EXPECT_EQ(toolbar, "&Save | Save and C&lose | &Print... | Cu&t &Copy &Paste &Undo | &Options "
                       "| Spell &Check ");
    for (EditorCommand c :
         {EditorCommand::SpellCheck, EditorCommand::Options, EditorCommand::Symbols,
          EditorCommand::DateTime, EditorCommand::Delay, EditorCommand::WaitForKeypress}) {
        EXPECT_TRUE(e.Action(c)->isEnabled());
    }
    EXPECT_TRUE(e.btnReplaceWord->isEnabled());
    EXPECT_TRUE(e.btnScope->isEnabled());
    EXPECT_TRUE(e.Action(EditorCommand::Find)->isEnabled());
    EXPECT_EQ(e.Action(EditorCommand::Save)->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(e.Action(EditorCommand::FindAgain)->shortcut(), QKeySequence("F3"));
    // The Misc Key submenu must offer exactly 18 keys.
    EXPECT_EQ(e.MiscKeyMenu->actions().size(), 18);
}

TEST_F(EditorTest, MiscKeyReplacesTheSelectionAndEditCommandsFollowIt) {
    TfrmEditor& e = NewEditor();
    e.mmKeys->setPlainText("one two");
    e.mmKeys->setFocus();
    QTextCursor c = e.mmKeys->textCursor();
    // Selects "two" (positions 4 to 7) so the Misc Key command has a selection to replace.
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    e.mmKeys->setTextCursor(c);
    // Edit command states are recomputed on request, so the test calls UpdateEditCommands() after
    // each cursor change.
    e.UpdateEditCommands();
    EXPECT_TRUE(e.Action(EditorCommand::Delete)->isEnabled());
    e.MiscKeyMenu->actions()[0]->trigger();
    EXPECT_EQ(e.mmKeys->toPlainText(), "one <TAB>");
    // "<TAB>" replaces the three selected letters, leaving the cursor after it at 4 + 5 = 9 with
    // no selection, which is why Delete turns off.
    EXPECT_EQ(e.mmKeys->textCursor().position(), 9);
    e.UpdateEditCommands();
    EXPECT_FALSE(e.Action(EditorCommand::Delete)->isEnabled());
    EXPECT_TRUE(e.Action(EditorCommand::Undo)->isEnabled());
    EXPECT_TRUE(e.Action(EditorCommand::SelectAll)->isEnabled());
}

TEST_F(EditorTest, ImportReadsTextOrRichTextAndExportWritesTheBox) {
    const std::string plainPath = dir.Path("plain.txt");
    std::ofstream(plainPath, std::ios::binary) << "line one\r\nline two";
    const std::string rtfPath = dir.Path("rich.txt");
    std::ofstream(rtfPath, std::ios::binary) << "{\\rtf1\\ansi \\b Bold\\b0  text\\par}";

    TfrmEditor& e = NewEditor();
    prompt.ScriptFile(plainPath);
    e.ImportTextFile();
    // The file's "\r\n" becomes the box's "\n" line break.
    EXPECT_EQ(e.mmKeys->toPlainText(), "line one\nline two");
    EXPECT_EQ(prompt.FileDialogs().back().caption, "Select a Text File");
    // The filter uses pairs of description and pattern separated by '|'.
    EXPECT_EQ(prompt.FileDialogs().back().filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    prompt.ScriptFile(rtfPath);
    // The .txt file starting with "{\rtf1" is read as RTF, so its control words do not appear as
    // text and the bold survives.
    e.ImportTextFile();
    EXPECT_EQ(e.mmKeys->toPlainText(), "Bold text");
    EXPECT_TRUE(e.mmKeys->document()->begin().begin().fragment().charFormat().fontWeight() >
                QFont::Medium);

    const std::string outPath = dir.Path("out.txt");
    prompt.ScriptFile(outPath);
    // With Rich Text unticked, export writes only the plain text, even though the box still shows
    // bold.
    e.ExportTextFile();
    EXPECT_EQ(prompt.FileDialogs().back().caption, "Save as Text File");
    EXPECT_TRUE(prompt.FileDialogs().back().forSaving);
    std::stringstream plain;
    plain << std::ifstream(outPath, std::ios::binary).rdbuf();
    EXPECT_EQ(plain.str(), "Bold text");
    e.cbxRichText->setChecked(true);
    prompt.ScriptFile(outPath);
    // After Rich Text is ticked, the same export writes RTF whose plain text matches the box.
    e.ExportTextFile();
    std::stringstream rich;
    rich << std::ifstream(outPath, std::ios::binary).rdbuf();
    EXPECT_TRUE(rich.str().starts_with("{\\rtf1"));
    EXPECT_EQ(RtfPlainText(rich.str()), "Bold text");
}

// A file that cannot be a replacement text leaves the box as it was with
// the reason; damaged text or rich text comes in as far as it reads.
TEST_F(EditorTest, ImportOfAFolderAPipeOrAHugeFileKeepsTheBox) {
    struct Case {
        const char* what;
        // The two marker strings are never written; the loop makes a directory or a FIFO at the
        // path instead.
        std::string bytes; // "<folder>" and "<fifo>" make one
        const char* error; // in the message; "" when read
    } cases[] = {
        {"a folder", "<folder>", "Is a directory"},
        {"a pipe", "<fifo>", "It is a pipe, a socket or a device, not a file."},
        {"huge", std::string((16 << 20) + 1, 'x'), "It is larger than 16 MB"},
        {"rich text cut short", "{\\rtf1\\ansi \\b Bo", ""},
        {"binary noise", std::string("\0\xFF{\\\x01\x80}\r\n", 9), ""},
    };
    TfrmEditor& e = NewEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path("in.txt");
        // Clears whatever the previous row left at the path, whether a folder, a pipe or a file.
        std::filesystem::remove_all(path);
        if (c.bytes == "<folder>") {
            std::filesystem::create_directory(path);
        } else if (c.bytes == "<fifo>") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
        // Known text is placed first so that both a kept box and a replaced box can be detected.
        e.mmKeys->setPlainText(QStringLiteral("typed before"));
        const std::size_t asked = prompt.Asked().size();
        prompt.ScriptFile(path);
        e.ImportTextFile();
        // A non-empty error means the import must be refused: the box stays unchanged and exactly
        // one message quotes the reason.
        if (*c.error) {
            EXPECT_EQ(e.mmKeys->toPlainText(), QStringLiteral("typed before"));
            ASSERT_EQ(prompt.Asked().size(), asked + 1);
            EXPECT_NE(prompt.Asked().back().text.find(c.error), std::string::npos)
                << prompt.Asked().back().text;
        } else {
            // Damaged or noisy input is imported without any prompt and replaces the box's text.
            EXPECT_EQ(prompt.Asked().size(), asked);
            EXPECT_NE(e.mmKeys->toPlainText(), QStringLiteral("typed before"));
        }
    }
}

TEST_F(EditorTest, PrintsToPdf) {
    TfrmEditor& e = NewEditor();
    e.edtName->setText("sig");
    QString longText;
    for (int i = 0; i < 120; ++i) {
        // 120 lines, each ending in "\n", leave a final empty block, which gives the 121 lines
        // counted below.
        longText += QString("Line %1 of a long replacement text that goes on\n").arg(i);
    }
    e.mmKeys->setPlainText(longText);
    const std::string pdf = dir.Path("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    e.PrintTo(printer);
    std::stringstream bytes;
    bytes << std::ifstream(pdf, std::ios::binary).rdbuf();
    EXPECT_TRUE(bytes.str().starts_with("%PDF"));
    // 121 lines of 8 points do not fit on one page: the rest go on further pages.
    const std::size_t count = bytes.str().find("/Count ");
    ASSERT_NE(count, std::string::npos);
    // Reads the page count that follows "/Count " (7 characters) in the PDF's page tree; it must
    // be at least 2.
    EXPECT_GE(std::stoi(bytes.str().substr(count + 7)), 2);
}

// Where the editor stood and how its toolbar was laid out come back in the
// next editor, after the settings were read afresh as in a new run.
TEST_F(EditorTest, WindowPositionAndToolbarLayoutComeBackInTheNextEditor) {
    TfrmEditor& first = NewEditor();
    const QRect fresh = first.geometry();
    EXPECT_EQ(first.toolBarArea(first.MainToolbar), Qt::TopToolBarArea);
    // Any geometry different from the default will do; the test checks that it differs from where
    // the editor first opened.
    const QRect placed(fresh.left() + 37, fresh.top() + 23, 611, 377);
    first.setGeometry(placed);
    first.addToolBar(Qt::LeftToolBarArea, first.MainToolbar);
    // The new tavlet counts as modified, so closing asks whether to save, and No closes without
    // saving.
    prompt.ScriptAnswer(PromptAnswer::No); // a new tavlet starts modified
    ASSERT_TRUE(first.close());
    ASSERT_NE(placed, fresh);
    editor.reset();
    // The toolbar layout must already be stored once the editor has closed.
    EXPECT_TRUE(ui::TToolbarStore(*config).Load(ui::TToolbarOwner::Editor).has_value());

    // A fresh configuration manager rereads the settings, so the geometry and layout can only come
    // from what was stored.
    config = std::make_unique<config::TConfigManager>(Context());
    config->ReadPrefLocation();
    config->LoadSettings(0);
    SetCurrent(DataPath("one.tvx"), -2);
    TfrmEditor& again = EditEditor(AddTavlet("sig"));
    EXPECT_EQ(again.geometry(), placed);
    EXPECT_EQ(again.toolBarArea(again.MainToolbar), Qt::LeftToolBarArea);
    EXPECT_TRUE(prompt.AllAnswersUsed());
}

// The name box holds 32 characters as the file stores them, so a name of 32
// accented letters is saved whole without a question.
TEST_F(EditorTest, ANameOfThirtyTwoStoredCharactersIsSavedWithoutAQuestion) {
    TfrmEditor& e = NewEditor();
    e.edtName->setText(QString(40, QChar(u'x')));
    // The name box's length limit cuts 40 typed characters to 32.
    EXPECT_EQ(e.edtName->text().size(), 32);
    e.edtName->setText(QString(32, QChar(0xE9)));
    ASSERT_TRUE(e.SaveEditedTavlet());
    EXPECT_TRUE(prompt.Asked().empty());
    // Each accented letter is stored as one byte, so all 32 fit and are saved without asking.
    EXPECT_EQ(Load(e.RecordId()).head.Name.Str(), std::string(32, '\xe9'));
}

// A longer name cannot be typed into the box; the limit is lifted here to
// reach the question the save asks before it cuts such a name to 32.
TEST_F(EditorTest, AnOverLongNameAsksAndIsSavedCutOnlyOnYes) {
    const std::string longName = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    const std::string question =
        "Your original tavlet is more than 32 characters.\r\nIf you continue to save, your "
        "tavlet will be truncated.\r\n\r\nDo you want to continue?";
    TfrmEditor& e = NewEditor();
    // Raising the limit to 64 lets the 40-character name reach the save.
    e.edtName->setMaxLength(64);
    e.edtName->setText(QString::fromStdString(longName));
    e.mmKeys->setPlainText("text");

    // No to the truncation question refuses the save: the editor stays modified and in new mode,
    // and nothing is written or cleared.
    prompt.ScriptAnswer(PromptAnswer::No);
    EXPECT_FALSE(e.SaveEditedTavlet());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlet Too Long");
    EXPECT_EQ(prompt.Asked()[0].text, question);
    EXPECT_EQ(prompt.Asked()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(e.Modified());
    EXPECT_TRUE(e.NewMode());
    EXPECT_EQ(TavletCount(), 0);
    EXPECT_EQ(typedBufferCleared, 0);

    // Closing: Yes to saving, then No to the cut, keeps the editor open.
    prompt.ScriptAnswer(PromptAnswer::Yes);
    prompt.ScriptAnswer(PromptAnswer::No);
    EXPECT_FALSE(e.close());
    EXPECT_TRUE(e.isVisible());
    // The close question and the truncation question are added after the first one, making three
    // in total.
    ASSERT_EQ(prompt.Asked().size(), 3u);
    EXPECT_EQ(prompt.Asked()[1].caption, "Confirm Save");
    EXPECT_EQ(prompt.Asked()[2].caption, "Tavlet Too Long");
    EXPECT_EQ(TavletCount(), 0);

    // With Yes, the name is saved as its first 32 characters, "abcdefghijklmnopqrstuvwxyz012345",
    // and the editor is no longer modified.
    prompt.ScriptAnswer(PromptAnswer::Yes);
    ASSERT_TRUE(e.SaveEditedTavlet());
    EXPECT_EQ(prompt.Asked().back().caption, "Tavlet Too Long");
    EXPECT_EQ(TavletCount(), 1);
    EXPECT_EQ(Load(e.RecordId()).head.Name.Str(), longName.substr(0, 32));
    EXPECT_EQ(Load(e.RecordId()).text, "text");
    EXPECT_FALSE(e.Modified());
    EXPECT_TRUE(prompt.AllAnswersUsed());
}

} // namespace
} // namespace tavlets::testing

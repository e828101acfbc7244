// The editor's spell check over a replacement box, with a tiny dictionary of
// the tests' own: the questions, changes that keep the formatting, the word
// lists, and the dialog's look for a word without suggestions.

#include "EditorFixture.h"

#include "TSpellCheck.h"
#include "TSpellUnderline.h"
#include "TfrmSuggest.h"
#include "TfrmWords.h"

#include "spell/WordList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <cstdlib>
#include <fstream>

namespace tavlets::testing {
namespace {

using ui::SuggestAnswer;

// Fixture for the spell check: it points the dictionary lookup at the tests' own dictionary folder
// and gives the American include and exclude lists paths inside the test's temporary folder.
class SpellCheckTest : public MainWinTest {
protected:
    // The variable is set after the base setup and removed in TearDown before the base teardown,
    // so no later test finds the tests' dictionary folder.
    void SetUp() override {
        MainWinTest::SetUp();
        ::setenv("TAVLETS_HUNSPELL_PATH", SPELL_FIXTURES, 1);
        // With American on and no Spell Language, the dictionary used is en_US, which the tests'
        // folder holds (see the dictionary choice test below).
        config->SetBoolean("American", true);
        // Neither list file exists yet; a test that needs one writes it first or lets the spell
        // check write it.
        config->SetText("American Include", dir.Path("words/incl.tlx"));
        config->SetText("American Exclude", dir.Path("words/excl.tlx"));
    }
    void TearDown() override {
        ::unsetenv("TAVLETS_HUNSPELL_PATH");
        MainWinTest::TearDown();
    }

    // Answers in turn, noting each word asked about.
    ui::TSpellCheck::Asker
    Script(std::vector<std::function<SuggestAnswer(ui::TfrmSuggest&)>> answers) {
        // The answers are captured by copy, but asked is reached through this, so the record keeps
        // growing across runs until a test clears it.
        return [this, answers](ui::TfrmSuggest& dialog, const std::string& word,
                               const std::vector<std::string>& suggestions) {
            asked.push_back(word);
            // Filling the dialog before answering lets each answer read what the dialog proposes,
            // as the change test does with edtChange.
            dialog.Ask(word, suggestions);
            // The answer is picked by how many words have been asked so far: with two answers, the
            // first word uses answers[0], the second answers[1], and a third gets Cancel because 3
            // exceeds 2; Script({}) cancels at the first word.
            return asked.size() <= answers.size() ? answers[asked.size() - 1](dialog)
                                                  : SuggestAnswer::Cancel;
        };
    }

    // Every word handed to the asker, in the order the check met them.
    std::vector<std::string> asked;
};

TEST_F(SpellCheckTest, ChangesKeepTheFormattingAndAddedWordsPassNextTime) {
    QTextEdit box;
    // Only the escaped <DT:dddd> stays in the text as characters; the HTML parser takes <TAB>, as
    // the expected plain text shows. The tag, "2nd" and the known words must not be asked about.
    box.setHtml(QStringLiteral("<b>Helo</b> world<TAB> wrld, kind <i>regards</i> "
                               "&lt;DT:dddd&gt; 2nd"));
    ui::TSpellCheck check(*config, files, prompt);
    const bool changed =
        check.Run(nullptr, box,
                  Script({[](ui::TfrmSuggest& d) {
                              // The dialog proposes the dictionary's first suggestion for "Helo".
                              EXPECT_EQ(d.edtChange->text(), QStringLiteral("Hello"));
                              return SuggestAnswer::Change;
                          },
                          [](ui::TfrmSuggest& d) {
                              d.cmbxDict->setCurrentIndex(0); // the include list
                              return SuggestAnswer::Add;
                          }}));
    // Run returns true here because the box's text was changed.
    EXPECT_TRUE(changed);
    // "world", "kind" and "regards" are known words, so only the two unknown ones are asked about.
    EXPECT_EQ(asked, (std::vector<std::string>{"Helo", "wrld"}));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("Hello world wrld, kind regards <DT:dddd> 2nd"));
    QTextCursor at(box.document());
    // Position 2 lies inside "Hello", so the format read there is that of a replaced letter: the
    // change kept the bold run.
    at.setPosition(2);
    EXPECT_TRUE(at.charFormat().font().bold());
    // Choosing the include list and Add wrote the word into the file that the "American Include"
    // setting names.
    EXPECT_EQ(spell::ReadWordList(files, dir.Path("words/incl.tlx")).words,
              (std::vector<std::string>{"wrld"}));
    // The completion message follows the last word; the cancel test shows it after a cancel too.
    EXPECT_EQ(prompt.Asked().back().text, "Spell Check Complete.");

    // The next check asks about nothing.
    asked.clear();
    // "wrld" is now in the include list and nothing is changed, so Run returns false; Script({})
    // would have cancelled any question.
    EXPECT_FALSE(check.Run(nullptr, box, Script({})));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(prompt.Asked().back().text, "Spell Check Complete.");
}

TEST_F(SpellCheckTest, CancelKeepsTheTextAndExcludedWordsAreAlwaysAsked) {
    std::filesystem::create_directories(dir.Path("words"));
    platform::FileError error;
    // An exclude list makes a word count as misspelled even though the dictionary knows it.
    ASSERT_TRUE(spell::WriteWordList(files, dir.Path("words/excl.tlx"), {"world"}, error));
    QTextEdit box;
    box.setPlainText(QStringLiteral("hello world qqqz"));
    ui::TSpellCheck check(*config, files, prompt);
    // Cancel at the first question ends the run: the text is unchanged, false is returned and
    // "qqqz" is never asked about.
    EXPECT_FALSE(
        check.Run(nullptr, box, Script({[](ui::TfrmSuggest&) { return SuggestAnswer::Cancel; }})));
    EXPECT_EQ(asked, (std::vector<std::string>{"world"}));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("hello world qqqz"));
    // Cancelling still ends with the completion message.
    EXPECT_EQ(prompt.Asked().back().text, "Spell Check Complete.");

    asked.clear();
    // Ignore passes "world" for this run only; the second answer puts "qqqz" into the exclude
    // list.
    check.Run(nullptr, box,
              Script({[](ui::TfrmSuggest&) { return SuggestAnswer::Ignore; },
                      [](ui::TfrmSuggest& d) {
                          d.cmbxDict->setCurrentIndex(1); // the exclude list
                          return SuggestAnswer::Add;
                      }}));
    EXPECT_EQ(asked, (std::vector<std::string>{"world", "qqqz"}));
    // Adding to the exclude list appends after the words already there.
    EXPECT_EQ(spell::ReadWordList(files, dir.Path("words/excl.tlx")).words,
              (std::vector<std::string>{"world", "qqqz"}));
}

TEST_F(SpellCheckTest, TheDialogOffersTheSuggestionsOrNone) {
    // The combo box lists the given names in order, with the first selected.
    ui::TfrmSuggest dialog(nullptr, {"incl.tlx", "excl.tlx"});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Suggestions"));
    EXPECT_EQ(dialog.cmbxDict->currentText(), QStringLiteral("incl.tlx"));
    // With no suggestions the list holds one disabled placeholder line and Change cannot be
    // pressed, so only the other answers remain.
    dialog.Ask("qqqzzzxx", {});
    ASSERT_EQ(dialog.lbxSugg->count(), 1);
    EXPECT_EQ(dialog.lbxSugg->item(0)->text(), QStringLiteral("No Suggestions"));
    EXPECT_FALSE(dialog.lbxSugg->isEnabled());
    EXPECT_FALSE(dialog.btnChange->isEnabled());
    EXPECT_TRUE(dialog.edtChange->text().isEmpty());

    // The list is sorted; the word proposed is the dictionary's first (best)
    // suggestion, also when others come before it in the list.
    dialog.Ask("teh", {"the", "eh", "Neh", "tech"});
    EXPECT_TRUE(dialog.btnChange->isEnabled());
    // The list follows the sort, which puts "Neh" first, not the dictionary's ranking.
    EXPECT_EQ(dialog.lbxSugg->item(0)->text(), QStringLiteral("Neh")); // sorted
    // The item selected and the text proposed are both the first suggestion given, wherever the
    // sort placed it.
    EXPECT_EQ(dialog.lbxSugg->currentItem()->text(), QStringLiteral("the"));
    EXPECT_EQ(dialog.edtChange->text(), QStringLiteral("the"));
    // The item for "tech" is looked up so that a click on it can be sent.
    const QList<QListWidgetItem*> tech = dialog.lbxSugg->findItems("tech", Qt::MatchExactly);
    ASSERT_EQ(tech.size(), 1);
    // Clicking a suggestion makes it the word to change to.
    emit dialog.lbxSugg->itemClicked(tech.front());
    EXPECT_EQ(dialog.ChangeTo(), "tech");
    // Each answer button records its answer for Answer() to return.
    dialog.btnIgnore->click();
    EXPECT_EQ(dialog.Answer(), SuggestAnswer::Ignore);
}

TEST_F(SpellCheckTest, AMissingDictionaryStopsTheCheckBeforeItStarts) {
    // Without American and without a Spell Language the check wants en_GB, which the tests' folder
    // does not hold.
    config->SetBoolean("American", false); // en_GB, which the tests' folder lacks
    QTextEdit box;
    box.setPlainText(QStringLiteral("helo"));
    ui::TSpellCheck check(*config, files, prompt);
    // A dictionary that cannot be opened stops Run before any word is asked about, and Run returns
    // false.
    EXPECT_FALSE(check.Run(nullptr, box, Script({})));
    EXPECT_TRUE(asked.empty());
    // Exactly one message: the absent file, with no completion message after it.
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets frmEditor.OpenLex");
    // The message names the full path built from the dictionary folder and the dictionary name,
    // with "\r\n" between its two sentences.
    EXPECT_EQ(prompt.Asked()[0].text, std::string("The required file, \"") + SPELL_FIXTURES +
                                          "/en_GB.dic\", cannot be found.\r\nSpell checking "
                                          "has been aborted.");
}

TEST_F(SpellCheckTest, TheWordListDialogAddsDeletesAndSaves) {
    std::filesystem::create_directories(dir.Path("words"));
    platform::FileError error;
    const std::string include = dir.Path("words/incl.tlx");
    ASSERT_TRUE(spell::WriteWordList(files, include, {"alpha", "beta"}, error));
    {
        // The fifth argument chooses include or exclude and the sixth American or British: true,
        // true gives the American include list, false, false the British exclude list.
        ui::TfrmWords words(nullptr, files, prompt, include, true, true);
        EXPECT_EQ(words.windowTitle(), QStringLiteral("Include American Words"));
        EXPECT_EQ(words.lblInfo->text(),
                  QStringLiteral("These words will be added to the American dictionary and "
                                 "counted as valid."));
        ASSERT_EQ(words.lbxWords->count(), 2);
        // Add waits for text in the edit box; Delete waits for a selected row.
        EXPECT_FALSE(words.btnAdd->isEnabled());
        EXPECT_FALSE(words.btnDelete->isEnabled());
        // The spaces around the word are not kept: the saved list holds "gamma".
        words.edtWord->setText(QStringLiteral("  gamma "));
        EXPECT_TRUE(words.btnAdd->isEnabled());
        words.btnAdd->click();
        EXPECT_EQ(words.lbxWords->count(), 3);
        // Adding a word clears the edit box for the next one.
        EXPECT_TRUE(words.edtWord->text().isEmpty());
        // Row 0 is "alpha", so it is the word deleted.
        words.lbxWords->setCurrentRow(0);
        ASSERT_TRUE(words.btnDelete->isEnabled());
        words.btnDelete->click();
        // OK saves the list and accepts the dialog.
        words.btnOk->click();
        EXPECT_EQ(words.result(), QDialog::Accepted);
    }
    EXPECT_EQ(spell::ReadWordList(files, include).words,
              (std::vector<std::string>{"beta", "gamma"}));

    // An exclude list that does not exist yet: saved empty, it exists.
    const std::string exclude = dir.Path("words/ExclBritish.tlx");
    ui::TfrmWords words(nullptr, files, prompt, exclude, false, false);
    EXPECT_EQ(words.windowTitle(), QStringLiteral("Exclude British Words"));
    EXPECT_EQ(words.lblInfo->text(),
              QStringLiteral("These words will be excluded from the British dictionary and "
                             "counted as invalid."));
    EXPECT_EQ(words.lbxWords->count(), 0);
    words.btnOk->click();
    // Saving an empty list still creates the file.
    EXPECT_TRUE(std::filesystem::exists(exclude));
    EXPECT_TRUE(spell::ReadWordList(files, exclude).words.empty());
    // Neither word list dialog showed a message.
    EXPECT_TRUE(prompt.Asked().empty());
}

// A word list that cannot be read as words is never replaced by the few
// words added: the spell check does not add to it, and the word list dialog
// keeps a copy of it before it saves, or does not save when it cannot.
TEST_F(SpellCheckTest, AWordListThatCannotBeReadIsNotLostWhenWordsAreAdded) {
    std::filesystem::create_directories(dir.Path("words"));
    const std::string include = dir.Path("words/incl.tlx");
    // Bytes that ReadWordList cannot take as words; the file is written raw so they stay exactly
    // as given.
    const std::string latin1 = "caf\xE9\nna\xEFve\n";
    std::ofstream(include, std::ios::binary) << latin1;
    // Reads a file back byte for byte, to show whether it was rewritten.
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // True when any message shown so far contains the given text.
    auto told = [this](const std::string& part) {
        for (const auto& message : prompt.Asked()) {
            if (message.text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };

    QTextEdit box;
    box.setPlainText(QStringLiteral("wrld"));
    ui::TSpellCheck check(*config, files, prompt);
    check.Run(nullptr, box, Script({[](ui::TfrmSuggest& d) {
                  d.cmbxDict->setCurrentIndex(0); // the include list
                  return SuggestAnswer::Add;
              }}));
    EXPECT_EQ(asked, (std::vector<std::string>{"wrld"}));
    // The unreadable list is left byte for byte as it was, instead of being replaced by "wrld"
    // alone.
    EXPECT_EQ(bytesOf(include), latin1);
    // The refused add is reported by a message that names the list.
    EXPECT_TRUE(told("The word could not be added to \"" + include + "\""));

    {
        ui::TfrmWords words(nullptr, files, prompt, include, true, true);
        // Opening the dialog on the unreadable list tells that saving keeps the present file under
        // the ".damaged" name.
        EXPECT_TRUE(
            told("Saving the list keeps the file as it is now as \"" + include + ".damaged\""));
        words.edtWord->setText(QStringLiteral("gamma"));
        words.btnAdd->click();
        words.btnOk->click();
        EXPECT_EQ(words.result(), QDialog::Accepted);
    }
    // The copy holds the original bytes; the list itself holds only the word added, since none of
    // the old ones could be read.
    EXPECT_EQ(bytesOf(include + ".damaged"), latin1);
    EXPECT_EQ(spell::ReadWordList(files, include).words, (std::vector<std::string>{"gamma"}));

    // A folder at the list's name: no copy can be kept, so nothing is saved.
    const std::string folder = dir.Path("words/excl.tlx");
    // A folder with something inside stands where the exclude list would be.
    std::filesystem::create_directories(folder + "/inside");
    // false, true: the American exclude list.
    ui::TfrmWords words(nullptr, files, prompt, folder, false, true);
    words.edtWord->setText(QStringLiteral("delta"));
    words.btnAdd->click();
    words.btnOk->click();
    // With no copy possible, OK does not accept the dialog.
    EXPECT_NE(words.result(), QDialog::Accepted);
    EXPECT_TRUE(told("no copy of it could be kept"));
    // The folder and its content are left in place.
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
}

// The dictionary in use: a chosen one by name wins over the American or
// British choice; a chosen one that is not installed is named in the message.
TEST_F(SpellCheckTest, TheChosenDictionaryWinsOverTheAmericanChoice) {
    // One dictionary choice: the settings, the dictionary name expected, and whether the tests'
    // folder can open it.
    struct Case {
        bool american;
        const char* language;
        const char* dictionary;
        bool opens;
    };
    // Only en_US is in the tests' folder; the de_DE case shows a chosen name winning even with
    // American on, and its absent file named in the message.
    const Case cases[] = {
        {true, "", "en_US", true},
        {false, "", "en_GB", false},
        {false, "en_US", "en_US", true},
        {true, "de_DE", "de_DE", false},
    };
    for (const Case& c : cases) {
        // Labels each failure with the case's language and American or British choice.
        SCOPED_TRACE(std::string(c.language) + (c.american ? " American" : " British"));
        config->SetBoolean("American", c.american);
        config->SetText("Spell Language", c.language);
        // Messages are counted before each case, so each case checks only the ones it adds.
        const std::size_t told = prompt.Asked().size();
        ui::TSpellCheck check(*config, files, prompt);
        EXPECT_EQ(check.DictionaryName(), c.dictionary);
        // A dictionary that cannot be opened gives a null speller and one message; one that opens
        // adds none.
        EXPECT_EQ(check.OpenSpeller() != nullptr, c.opens);
        ASSERT_EQ(prompt.Asked().size(), told + (c.opens ? 0 : 1));
        if (!c.opens) {
            // The message holds a path ending in the dictionary's file name.
            EXPECT_NE(prompt.Asked().back().text.find(std::string("/") + c.dictionary + ".dic"),
                      std::string::npos);
        }
    }
}

// The words of a box that are underlined as misspelled.
std::vector<QString> Underlined(const QTextEdit& box) {
    // Collects the text under each extra selection drawn with the spell check underline, in the
    // box's order; other extra selections are skipped.
    std::vector<QString> words;
    for (const QTextEdit::ExtraSelection& mark : box.extraSelections()) {
        if (mark.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
            words.push_back(mark.cursor.selectedText());
        }
    }
    return words;
}

TEST_F(SpellCheckTest, UnknownWordsAreUnderlinedButNotTheTags) {
    ui::TSpellCheck check(*config, files, prompt);
    QTextEdit box;
    // A non-ASCII word before the misspelling puts byte and character
    // positions apart.
    box.setPlainText(QStringLiteral("naïve wrld<TAB><DT:dddd>\nkind regrds 2nd"));
    // The underliner marks the box's text as soon as it is made.
    ui::TSpellUnderline underline(box, check.OpenSpeller());
    // Neither the tags nor "2nd" are marked, and the marks sit on the right words despite the
    // non-ASCII word before them.
    EXPECT_EQ(Underlined(box), (std::vector<QString>{"wrld", "regrds"}));

    box.setPlainText(QStringLiteral("hello wrld"));
    // After Refresh the marks follow the new text: "regrds" is gone and only "wrld" is marked.
    underline.Refresh();
    EXPECT_EQ(Underlined(box), (std::vector<QString>{"wrld"}));
}

// The editor fixture with the same dictionary folder and the American dictionary, but no word list
// paths.
class SpellAsYouTypeTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ::setenv("TAVLETS_HUNSPELL_PATH", SPELL_FIXTURES, 1);
        config->SetBoolean("American", true);
    }
    void TearDown() override {
        ::unsetenv("TAVLETS_HUNSPELL_PATH");
        EditorTest::TearDown();
    }
};

// The menu switch is kept in the settings; the underlines are drawn without
// making the tavlet modified or changing its stored formatting.
TEST_F(SpellAsYouTypeTest, TheSwitchIsKeptAndTheTavletStaysUnmodified) {
    TfrmEditor& e = NewEditor();
    QAction* toggle = e.Action(EditorCommand::SpellAsYouType);
    ASSERT_NE(toggle, nullptr);
    // The editor starts with spell as you type off.
    EXPECT_FALSE(toggle->isChecked());
    e.mmKeys->setPlainText(QStringLiteral("helo world"));
    // Clears the flag left by setting the text, so any change the switch made would show.
    e.SetModified(false);

    toggle->trigger();
    EXPECT_TRUE(e.SpellAsYouType());
    EXPECT_TRUE(config->Boolean("Spell As You Type"));
    // Turning the switch on underlines at once: "helo" is unknown, "world" known.
    EXPECT_EQ(Underlined(*e.mmKeys), (std::vector<QString>{"helo"}));
    // The underlines are extra selections only: the tavlet stays unmodified and its HTML holds no
    // underline.
    EXPECT_FALSE(e.Modified());
    EXPECT_FALSE(e.mmKeys->toHtml().contains(QStringLiteral("underline")));

    // The next editor starts with it on; a missing dictionary turns it off.
    editor->close();
    // The first editor is closed and dropped before the next is made, with the switch still on in
    // the settings.
    editor.reset();
    // The tests' folder has no en_GB.
    config->SetBoolean("American", false);
    const std::size_t told = prompt.Asked().size();
    TfrmEditor& next = NewEditor();
    // The saved switch is on, but the dictionary cannot be opened, so the editor starts with it
    // off and its menu item unchecked, after one message.
    EXPECT_FALSE(next.SpellAsYouType());
    EXPECT_FALSE(next.Action(EditorCommand::SpellAsYouType)->isChecked());
    EXPECT_EQ(prompt.Asked().size(), told + 1);

    next.Action(EditorCommand::SpellAsYouType)->trigger(); // still missing
    EXPECT_FALSE(next.SpellAsYouType());
    // The switch stays off in the settings too.
    EXPECT_FALSE(config->Boolean("Spell As You Type"));
}

} // namespace
} // namespace tavlets::testing

// The find dialog in its three modes, its history in the settings, the search
// of the main window's list and find and replace in the editor's text box.

#include "../config/ConfigFixture.h"
#include "TEditorSearch.h"
#include "TListFind.h"
#include "TSearchHistory.h"
#include "TfrmFindReplace.h"
#include "config/TConfigManager.h"
#include "platform/fake/ScriptedPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::ui;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> ComboItems(const QComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i) {
        items.push_back(box.itemText(i).toStdString());
    }
    return items;
}

// ---- the dialog ----

TEST(FindReplaceDialog, LayoutCaptionAndNamesByMode) {
    TSearchHistory history;
    struct Case {
        TFindMode mode;
        const char* caption;
        bool replaceShown;
        const char* posName;
        const char* help;
    };
    for (const Case& c : {
             Case{TFindMode::Main, "Find", false, "tavlet_frmFindReplace_Main", "Tavlets.htm#Find"},
             Case{TFindMode::EditFind, "Find", false, "tavlet_frmFindReplace_Edit",
                  "Edit.htm#FindReplace"},
             Case{TFindMode::EditReplace, "Replace", true, "tavlet_frmFindReplace_Edit",
                  "Edit.htm#SearchReplace"},
         }) {
        TfrmFindReplace dialog(nullptr, c.mode, history);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 dialog.lblReplace, dialog.cmbxReplace, dialog.btnReplace, dialog.btnReplaceAll}) {
            EXPECT_EQ(!w->isHidden(), c.replaceShown) << c.caption;
        }
        EXPECT_FALSE(dialog.btnCancel->isHidden());
        EXPECT_TRUE(dialog.btnFindNext->isDefault());
        EXPECT_EQ(dialog.FormNameForPos("tavlet"), c.posName);
        EXPECT_EQ(dialog.HelpTopic(), c.help);
        EXPECT_EQ(dialog.btnFindNext->text(), QStringLiteral("&Find Next"));
        EXPECT_EQ(dialog.cbxMatchcASE->text(), QStringLiteral("Match &case"));
    }
}

TEST(FindReplaceDialog, ButtonsCallTheOwnerAndKeepHistory) {
    TSearchHistory history;
    history.findHistory = {"old", "abc"};
    history.findText = "old";
    history.replaceText = "with";
    TfrmFindReplace dialog(nullptr, TFindMode::EditReplace, history);
    EXPECT_EQ(dialog.cmbxFind->currentText(), QStringLiteral("old"));
    EXPECT_EQ(dialog.cmbxReplace->currentText(), QStringLiteral("with"));

    std::vector<std::string> calls;
    dialog.SetFindCallback([&](const QString& t, bool mc) {
        calls.push_back("find " + t.toStdString() + (mc ? " case" : ""));
    });
    dialog.SetReplaceCallback([&](const QString& f, const QString& r, bool all, bool mc) {
        calls.push_back("replace " + f.toStdString() + ">" + r.toStdString() + (all ? " all" : "") +
                        (mc ? " case" : ""));
    });

    // "abc" twice: one entry, at the top.
    dialog.cmbxFind->setEditText(QStringLiteral("abc"));
    dialog.FindNextClicked();
    dialog.FindNextClicked();
    EXPECT_THAT(ComboItems(*dialog.cmbxFind), ElementsAre("abc", "old"));
    EXPECT_EQ(dialog.cmbxFind->currentText(), QStringLiteral("abc"));

    dialog.cbxMatchcASE->setChecked(true);
    dialog.cmbxReplace->setEditText(QStringLiteral("xyz"));
    dialog.ReplaceClicked();
    EXPECT_THAT(ComboItems(*dialog.cmbxReplace), ElementsAre("xyz"));

    // Replace All leaves the histories alone.
    dialog.cmbxFind->setEditText(QStringLiteral("new"));
    dialog.cmbxReplace->setEditText(QStringLiteral("other"));
    dialog.ReplaceAllClicked();
    EXPECT_THAT(ComboItems(*dialog.cmbxFind), ElementsAre("abc", "old"));
    EXPECT_THAT(ComboItems(*dialog.cmbxReplace), ElementsAre("xyz"));

    // An empty text goes to the owner but not into the history.
    dialog.cmbxFind->setEditText(QString());
    dialog.FindNextClicked();
    EXPECT_THAT(ComboItems(*dialog.cmbxFind), ElementsAre("abc", "old"));

    EXPECT_THAT(calls, ElementsAre("find abc", "find abc", "replace abc>xyz case",
                                   "replace new>other all case", "find  case"));

    dialog.reject();
    EXPECT_THAT(history.findHistory, ElementsAre("abc", "old"));
    EXPECT_EQ(history.findText, "");
    EXPECT_THAT(history.replaceHistory, ElementsAre("xyz"));
    EXPECT_EQ(history.replaceText, "other");
}

class SearchHistorySettings : public tavlets::testing::ConfigFixture {
protected:
    std::unique_ptr<config::TConfigManager> Make() {
        auto cfg = std::make_unique<config::TConfigManager>(Context());
        cfg->ReadPrefLocation();
        cfg->LoadSettings(0);
        return cfg;
    }
};

TEST_F(SearchHistorySettings, OnlyMaxSearchHistoryEntriesAreStored) {
    auto cfg = Make();
    cfg->SetInteger("Max Search History", 3);
    TSearchHistory history = LoadSearchHistory(*cfg);
    EXPECT_EQ(history.maxHistory, 3);
    {
        TfrmFindReplace dialog(nullptr, TFindMode::Main, history);
        for (const char* text : {"one", "two", "three", "four", "five"}) {
            dialog.cmbxFind->setEditText(QString::fromUtf8(text));
            dialog.FindNextClicked();
        }
        dialog.reject();
    }
    SaveSearchHistory(*cfg, history);

    auto again = Make();
    EXPECT_EQ(again->Text("Editor Search History"), "five\r\nfour\r\nthree");
    EXPECT_EQ(again->Text("Editor Search Text"), "five");
    const TSearchHistory loaded = LoadSearchHistory(*again);
    EXPECT_THAT(loaded.findHistory, ElementsAre("five", "four", "three"));
    // The main window and the editor share this history.
    TfrmFindReplace editor(nullptr, TFindMode::EditFind, const_cast<TSearchHistory&>(loaded));
    EXPECT_THAT(ComboItems(*editor.cmbxFind), ElementsAre("five", "four", "three"));
}

TEST_F(SearchHistorySettings, TheDialogComesBackWhereItWasLeft) {
    auto cfg = Make();
    const auto run = [&](const std::function<void(QDialog&)>& whileOpen) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            whileOpen(*dialog);
            dialog->reject();
        });
        TfrmFindReplace::Execute(nullptr, TFindMode::Main, *cfg, nullptr, nullptr);
    };
    run([](QDialog& d) { d.move(123, 97); });
    QPoint restored;
    run([&](QDialog& d) { restored = d.pos(); });
    EXPECT_EQ(restored, QPoint(123, 97));
    // The editor's dialog keeps a place of its own.
    QPoint editor;
    QTimer::singleShot(0, [&] {
        auto* dialog = QApplication::activeModalWidget();
        editor = dialog->pos();
        dialog->close();
    });
    TfrmFindReplace::Execute(nullptr, TFindMode::EditFind, *cfg, nullptr, nullptr);
    EXPECT_NE(editor, QPoint(123, 97));
}

TEST(SearchHistory, SplitAndJoin) {
    EXPECT_THAT(TSearchHistory::Split("a\r\nb\n\r\nc"), ElementsAre("a", "b", "c"));
    EXPECT_TRUE(TSearchHistory::Split("").empty());
    EXPECT_EQ(TSearchHistory::Join({"a", "b", "c"}, 2), "a\r\nb");
    EXPECT_EQ(TSearchHistory::Join({"a", "b"}, 0), "");
}

// ---- the main window's list ----

struct Row {
    std::string name;
    std::string text;
};

TEST(ListFind, FindNextOverNamesAndTexts) {
    const std::vector<Row> rows = {{"addr", "123 Main Street"},
                                   {"sig", "Best regards"},
                                   {"teh", "the"},
                                   {"rtf", "{\\rtf1 \\b bold\\b0 }"},
                                   {"\xE9t\xE9", "summer"}};
    const TListFind::RowText at = [&](int r) { return TListRowText{rows[r].name, rows[r].text}; };
    const int n = static_cast<int>(rows.size());
    struct Case {
        const char* find;
        bool matchCase;
        int focused;
        std::optional<int> expected;
    };
    for (const Case& c : {
             Case{"main", false, -1, 0}, // in the text, any case
             Case{"main", true, -1, std::nullopt}, Case{"SIG", false, -1, 1}, // in the name
             Case{"the", false, 0, 2},              // starts after the focused row
             Case{"the", false, 2, std::nullopt},   // never wraps
             Case{"\\b0", true, -1, 3},             // rich-text codes as stored
             Case{"\xC9T\xC9", false, -1, 4},       // ANSI upper case
             Case{"s", false, n - 1, std::nullopt}, // last row focused: the end at once
             Case{"", false, -1, std::nullopt},     // an empty text finds nothing
         }) {
        TListFind find;
        EXPECT_FALSE(find.Enabled());
        find.SetFindText(c.find, c.matchCase);
        EXPECT_EQ(find.FindNext(c.focused, n, at), c.expected) << c.find;
        EXPECT_TRUE(find.Enabled());
    }
}

// ---- the editor's text ----

class EditorSearchTest : public ::testing::Test {
protected:
    QString Text() const { return box.toPlainText(); }
    std::pair<int, int> Selection() const {
        return {box.textCursor().selectionStart(), box.textCursor().selectionEnd()};
    }
    void Caret(int pos) {
        QTextCursor c = box.textCursor();
        c.setPosition(pos);
        box.setTextCursor(c);
    }
    fake::ScriptedPrompt prompt;
    TEditorSearch search{prompt};
    QTextEdit box;
};

TEST_F(EditorSearchTest, FindIgnoresOrMatchesCase) {
    box.setPlainText(QStringLiteral("Hello World"));
    EXPECT_TRUE(search.SetEditorFindText(box, QStringLiteral("world"), false));
    EXPECT_EQ(Selection(), std::make_pair(6, 11));
    Caret(0);
    EXPECT_FALSE(search.SetEditorFindText(box, QStringLiteral("world"), true));
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].text, "Reached end of text");
    EXPECT_EQ(prompt.Asked()[0].caption, "Search");
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Information);
}

TEST_F(EditorSearchTest, FindNextStopsAtTheEndAndKeepsTheSelection) {
    box.setPlainText(QStringLiteral("ab ab"));
    search.SetEditorFindText(box, QStringLiteral("ab"), false);
    EXPECT_EQ(Selection(), std::make_pair(0, 2));
    EXPECT_TRUE(search.EditorFindNext(box));
    EXPECT_EQ(Selection(), std::make_pair(3, 5));
    EXPECT_FALSE(search.EditorFindNext(box)); // no wrap
    EXPECT_EQ(Selection(), std::make_pair(3, 5));
    EXPECT_EQ(prompt.Asked().size(), 1u);
    EXPECT_TRUE(search.HasFindText()); // Find Again works afterwards
}

TEST_F(EditorSearchTest, PositionsCountLineBreaksInRichText) {
    box.setHtml(QStringLiteral("<p><b>first</b> line</p><p>second <i>word</i></p>"
                               "<ul><li>item word</li></ul>"));
    search.SetEditorFindText(box, QStringLiteral("WORD"), false);
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("word"));
    search.EditorFindNext(box);
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("word"));
    EXPECT_EQ(box.textCursor().block().text(), QStringLiteral("item word"));
    Caret(0);
    search.SetEditorFindText(box, QStringLiteral("line"), true);
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("line"));
}

TEST_F(EditorSearchTest, ReplaceCases) {
    struct Case {
        const char* text;
        int caret;
        const char* find;
        const char* replacement;
        bool all;
        bool matchCase;
        const char* expected;
        int count;
    };
    for (const Case& c : {
             Case{"aaa", 0, "a", "aa", true, false, "aaaaaa", 3},  // does not loop
             Case{"x a a", 2, "a", "b", false, false, "x b a", 1}, // next after the caret
             Case{"A a", 0, "a", "b", true, true, "A b", 1},
             Case{"A a", 0, "a", "b", true, false, "b b", 2},
             Case{"abc", 0, "zz", "y", true, false, "abc", 0},
             Case{"abc", 0, "", "", true, false, "abc", 0}, // empty find: nothing
             Case{"one\ntwo one", 0, "one", "1", true, false, "1\ntwo 1", 2},
         }) {
        box.setPlainText(QString::fromUtf8(c.text));
        Caret(c.caret);
        EXPECT_EQ(search.EditorReplace(box, QString::fromUtf8(c.find),
                                       QString::fromUtf8(c.replacement), c.all, c.matchCase),
                  c.count)
            << c.text;
        EXPECT_EQ(Text().toStdString(), c.expected) << c.text;
        EXPECT_FALSE(box.textCursor().hasSelection());
    }
    EXPECT_TRUE(prompt.Asked().empty()); // nothing shown when nothing is found
}

TEST_F(EditorSearchTest, ReplaceLeavesTheCaretAfterTheInsertedText) {
    box.setPlainText(QStringLiteral("one two one"));
    search.EditorReplace(box, QStringLiteral("one"), QStringLiteral("three"), false, false);
    EXPECT_EQ(box.textCursor().position(), 5);
    search.EditorReplace(box, QStringLiteral("one"), QStringLiteral("3"), false, false);
    EXPECT_EQ(Text(), QStringLiteral("three two 3"));
    EXPECT_EQ(box.textCursor().position(), 11);
    // Replace All: after the last one, counted in the changed text.
    box.setPlainText(QStringLiteral("ab ab ab"));
    Caret(1);
    EXPECT_EQ(search.EditorReplace(box, QStringLiteral("AB"), QStringLiteral("xyz"), true, false),
              2);
    EXPECT_EQ(Text(), QStringLiteral("ab xyz xyz"));
    EXPECT_EQ(box.textCursor().position(), 10);
    // One undo step takes back the whole Replace All.
    box.undo();
    EXPECT_EQ(Text(), QStringLiteral("ab ab ab"));
}

TEST_F(EditorSearchTest, DialogDrivesTheEditor) {
    box.setPlainText(QStringLiteral("aaa"));
    TSearchHistory history;
    TfrmFindReplace dialog(nullptr, TFindMode::EditReplace, history);
    dialog.SetFindCallback(
        [&](const QString& t, bool mc) { search.SetEditorFindText(box, t, mc); });
    dialog.SetReplaceCallback([&](const QString& f, const QString& r, bool all, bool mc) {
        search.EditorReplace(box, f, r, all, mc);
    });
    dialog.cmbxFind->setEditText(QStringLiteral("a"));
    dialog.cmbxReplace->setEditText(QStringLiteral("aa"));
    dialog.btnReplaceAll->click();
    EXPECT_EQ(Text(), QStringLiteral("aaaaaa"));
    Caret(0);
    dialog.btnFindNext->click();
    EXPECT_EQ(Selection(), std::make_pair(0, 1));
}

} // namespace

// The main window's Help menu, the tray menu's help items, the maker's web
// pages and the quick start guide at start.

#include "EditorFixture.h"
#include "MainWinFixture.h"

#include "QuickStartAtStart.h"
#include "TAboutBox.h"
#include "THelp.h"
#include "THelpViewer.h"
#include "TWebPages.h"
#include "TfrmAdvanced.h"
#include "TfrmAltKey.h"
#include "TfrmFindReplace.h"
#include "TfrmNewCat.h"
#include "TfrmOpen.h"
#include "TfrmReplace.h"
#include "TfrmScope.h"
#include "TfrmSymbols.h"
#include "TfrmTavletSettings.h"
#include "TfrmWait.h"
#include "TfrmWindowList.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

namespace tavlets::testing {
namespace {

using ui::MainCommand;

// The version text is trimmed and lowercased, and its dots and spaces become "_". The one
// exception is a space right after a leading "v", which is dropped, so "V 3.1" gives "v3_1".
// "Vista 2" keeps its "_", and "v  3" loses only its first space.
TEST(UpdatePage, AddressFromTheVersionText) {
    struct Case {
        const char* version;
        const char* page;
    };
    const Case cases[] = {
        {"3.0.0.0", "upd/3_0_0_0.htm"},
        {"  3.2.2.7\t", "upd/3_2_2_7.htm"},
        {"v 3.1 Beta", "upd/v3_1_beta.htm"},
        {"V 3.1", "upd/v3_1.htm"},
        {"v  3", "upd/v_3.htm"}, // one space goes, the next becomes "_"
        {"3.0 RC1", "upd/3_0_rc1.htm"},
        {"Vista 2", "upd/vista_2.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(ui::UpdatePageAddress(c.version),
                  std::string("https://www.tavlets.com/") + c.page);
    }
    EXPECT_EQ(ui::SupportPageAddress(), "https://www.tavlets.com/support.htm");
}

// Help errors go to the test's prompt. TearDown closes any viewer before unsetting that prompt and
// before the base fixture is torn down.
class MainWinHelpTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        ui::SetHelpPrompt(&prompt);
        OpenFiles({"one.tvx"});
    }
    void TearDown() override {
        ui::CloseHelpViewer();
        ui::SetHelpPrompt(nullptr);
        MainWinTest::TearDown();
    }

    // No viewer open gives an empty path, so a command that opened nothing fails the comparison.
    std::string OpenPage() const {
        return ui::HelpViewer() ? ui::HelpViewer()->PagePath().toStdString() : "";
    }
    std::string Page(const std::string& file) const { return ui::HelpFolder() + "/" + file; }

    // Runs the command while an About box is expected; returns its version line.
    std::string AboutBoxVersion(const std::function<void()>& command) {
        std::string shown;
        // The timer is set before the command runs, so it fires once the About box's modal loop
        // handles events. It checks the product name, keeps the version line and accepts the box,
        // which ends the loop. If no About box is modal by then, the test fails and the result
        // stays empty.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<ui::TAboutBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                ADD_FAILURE() << "no About box";
                return;
            }
            EXPECT_EQ(box->lblProduct->text(), "Tavlets");
            shown = box->lblVersion->text().toStdString();
            box->accept();
        });
        command();
        return shown;
    }
};

TEST_F(MainWinHelpTest, HelpMenuOpensTheTopicsAndTheWebPages) {
    ui::TMainWin& w = MakeWindow();
    std::vector<std::string> urls;
    // URLs are collected instead of opened, so the web commands can be checked without a browser.
    w.SetWebOpener([&](const std::string& url) { urls.push_back(url); });

    QMenu* help = nullptr;
    // The Help menu is found by its caption. Separators are written as "|", and every other item
    // has to be enabled.
    for (QAction* menu : w.menuBar()->actions()) {
        if (menu->text() == "&Help") {
            help = menu->menu();
        }
    }
    ASSERT_NE(help, nullptr);
    QStringList items;
    for (QAction* a : help->actions()) {
        items << (a->isSeparator() ? QStringLiteral("|") : a->text());
        EXPECT_TRUE(a->isSeparator() || a->isEnabled()) << a->text().toStdString();
    }
    EXPECT_EQ(items.join(','), "Tavlets &Help...,&Quick Start Guide...,&Tutorial...,|,Online "
                               "&Support,&Check for Update,|,&About...");

    w.Action(MainCommand::HelpContents)->trigger();
    EXPECT_EQ(OpenPage(), Page("Contents.htm"));
    w.Action(MainCommand::QuickStart)->trigger();
    EXPECT_EQ(OpenPage(), Page("Quick_Start_Guide.htm"));
    w.Action(MainCommand::Tutorial)->trigger();
    EXPECT_EQ(OpenPage(), Page("Tutorial___Prefix_Keys.htm"));

    w.Action(MainCommand::OnlineSupport)->trigger();
    w.Action(MainCommand::CheckUpdate)->trigger();
    EXPECT_EQ(urls, (std::vector<std::string>{"https://www.tavlets.com/support.htm",
                                              "https://www.tavlets.com/upd/3_2_2_7.htm"}));

    EXPECT_EQ(AboutBoxVersion([&] { w.Action(MainCommand::About)->trigger(); }), "Version 3.2.2.7");
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(MainWinHelpTest, TrayHelpItemsRunTheMainWindowsCommands) {
    ui::TMainWin& w = MakeWindow();
    // Tray captions match the help's only as written. "Tavlets &Help" runs the contents, but the
    // menu's own "Tavlets &Help..." and any other caption return false.
    EXPECT_TRUE(w.RunTrayHelpCommand(QStringLiteral("Tavlets &Help")));
    EXPECT_EQ(OpenPage(), Page("Contents.htm"));
    EXPECT_TRUE(w.RunTrayHelpCommand(QStringLiteral("&Tutorial...")));
    EXPECT_EQ(OpenPage(), Page("Tutorial___Prefix_Keys.htm"));
    EXPECT_TRUE(w.RunTrayHelpCommand(QStringLiteral("&Quick Start Guide...")));
    EXPECT_EQ(OpenPage(), Page("Quick_Start_Guide.htm"));
    EXPECT_EQ(AboutBoxVersion([&] { w.RunTrayHelpCommand(QStringLiteral("&About...")); }),
              "Version 3.2.2.7");
    // Other captions are not the help's.
    EXPECT_FALSE(w.RunTrayHelpCommand(QStringLiteral("Restore &Toolbars && Window Positions")));
    EXPECT_FALSE(w.RunTrayHelpCommand(QStringLiteral("Tavlets &Help...")));
}

TEST_F(MainWinHelpTest, AMissingHelpFolderIsReportedByEveryHelpCommand) {
    ui::TMainWin& w = MakeWindow();
    // With the help folder pointed at a missing folder, each of the three commands asks once. The
    // Quick Start message names its page's full path, and no viewer opens.
    ui::SetHelpFolder(dir.Path("no help here"));
    w.Action(MainCommand::HelpContents)->trigger();
    w.Action(MainCommand::QuickStart)->trigger();
    w.Action(MainCommand::Tutorial)->trigger();
    ui::SetHelpFolder("");
    ASSERT_EQ(prompt.Asked().size(), 3u);
    EXPECT_EQ(prompt.Asked()[1].caption, "Help Error");
    EXPECT_NE(prompt.Asked()[1].text.find(dir.Path("no help here") + "/Quick_Start_Guide.htm"),
              std::string::npos);
    EXPECT_EQ(ui::HelpViewer(), nullptr);
}

TEST_F(MainWinHelpTest, QuickStartAtStartShowsTheGuideOnceAndSavesTheSettingOff) {
    // A fresh settings object reads what was saved.
    const auto saved = [this] {
        // A second settings object loads from the stored files, so it shows what was saved rather
        // than what is in memory.
        config::TConfigManager reread(Context());
        reread.ReadPrefLocation();
        reread.LoadSettings(0);
        return reread.Boolean("Quick Start Guide");
    };
    ASSERT_TRUE(config->Boolean("Quick Start Guide")); // on at first
    // While the setting is on, the call answers true and turns the setting off, saved as well. The
    // next call therefore answers false.
    EXPECT_TRUE(ui::TakeQuickStartAtStart(*config));
    EXPECT_FALSE(config->Boolean("Quick Start Guide"));
    EXPECT_FALSE(saved());
    EXPECT_FALSE(ui::TakeQuickStartAtStart(*config));

    // The window shows the guide while the setting is on, and only then.
    config->SetBoolean("Quick Start Guide", true);
    ui::TMainWin& w = MakeWindow();
    // With the setting on again in memory, the first call shows the guide. The second finds it off
    // and shows nothing, and the stored value stays off.
    w.QuickStartAtStart();
    EXPECT_EQ(OpenPage(), Page("Quick_Start_Guide.htm"));
    ui::CloseHelpViewer();
    w.QuickStartAtStart();
    EXPECT_EQ(ui::HelpViewer(), nullptr);
    EXPECT_FALSE(saved());
}

TEST_F(MainWinHelpTest, F1InEachDialogOpensItsOwnTopic) {
    ui::TSearchHistory history;
    const ui::TGlobalTavletSettings global;
    struct Case {
        const char* page;
        const char* anchor;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Case cases[] = {
        {"Wait_for_Keypress.htm", "",
         [&] { return std::make_unique<ui::TfrmWait>(nullptr, prompt); }},
        {"Scope.htm", "SelectWindow",
         [&] {
             return std::make_unique<ui::TfrmWindowList>(nullptr, nullptr, ui::TWindowChoice{});
         }},
        {"Scope.htm", "",
         [&] { return std::make_unique<ui::TfrmScope>(nullptr, nullptr, TScopeArray{}, true); }},
        {"Symbols.htm", "",
         [&] { return std::make_unique<ui::TfrmSymbols>(nullptr, prompt, false); }},
        {"Symbols.htm", "AltKey",
         [&] { return std::make_unique<ui::TfrmAltKey>(nullptr, prompt, "0169", false); }},
        {"Replace_Word.htm", "",
         [&] {
             return std::make_unique<ui::TfrmReplace>(nullptr, prompt, TTavletHead{},
                                                      SuffixLetters());
         }},
        {"Tavlet_Settings.htm", "",
         [&] {
             return std::make_unique<ui::TfrmTavletSettings>(nullptr, ui::TTavletOptions{}, global);
         }},
        {"Tavlet_Settings.htm", "AdvancedSettings",
         [&] {
             return std::make_unique<ui::TfrmAdvanced>(nullptr, ui::TAdvancedValues{}, global);
         }},
        {"Category.htm", "", [&] { return std::make_unique<ui::TfrmNewCat>(*database, settings); }},
        {"File_Commands.htm", "",
         [&] {
             return std::make_unique<ui::TfrmOpen>(*config, prompt, false,
                                                   [](const std::string&) { return false; });
         }},
        {"Tavlets.htm", "Find",
         [&] {
             return std::make_unique<ui::TfrmFindReplace>(nullptr, ui::TFindMode::Main, history);
         }},
        {"Edit.htm", "SearchReplace",
         [&] {
             return std::make_unique<ui::TfrmFindReplace>(nullptr, ui::TFindMode::EditReplace,
                                                          history);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + "#" + c.anchor);
        // The viewer is closed before each dialog, so a page left from the case before cannot make
        // this one pass.
        ui::CloseHelpViewer();
        std::unique_ptr<QWidget> dialog = c.make();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // F1 goes to the widget with the focus, or to the dialog itself when nothing in it has the
        // focus. The anchor is empty for dialogs that open the page at its top.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.get(), Qt::Key_F1);
        ASSERT_NE(ui::HelpViewer(), nullptr);
        EXPECT_EQ(OpenPage(), Page(c.page));
        EXPECT_EQ(ui::HelpViewer()->Anchor().toStdString(), c.anchor);
    }
    EXPECT_TRUE(prompt.Asked().empty());
}

// Help errors go to the editor test's prompt, and TearDown closes the viewer before unsetting it.
class EditorHelpTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ui::SetHelpPrompt(&prompt);
    }
    void TearDown() override {
        ui::CloseHelpViewer();
        ui::SetHelpPrompt(nullptr);
        EditorTest::TearDown();
    }
};

TEST_F(EditorHelpTest, HelpMenuItemAndF1OpenTheEditorsTopic) {
    TfrmEditor& e = NewEditor();
    const std::string page = ui::HelpFolder() + "/Modify_Keys.htm";
    QAction* help = e.Action(EditorCommand::Help);
    ASSERT_TRUE(help->isEnabled());
    // The editor's Help menu item opens Modify_Keys.htm.
    help->trigger();
    ASSERT_NE(ui::HelpViewer(), nullptr);
    EXPECT_EQ(ui::HelpViewer()->PagePath().toStdString(), page);

    ui::CloseHelpViewer();
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    // F1 in the name field opens the same Modify_Keys.htm page as the menu item, after the viewer
    // was closed.
    QTest::keyClick(e.edtName, Qt::Key_F1);
    ASSERT_NE(ui::HelpViewer(), nullptr);
    EXPECT_EQ(ui::HelpViewer()->PagePath().toStdString(), page);
    EXPECT_TRUE(prompt.Asked().empty());
}

} // namespace
} // namespace tavlets::testing

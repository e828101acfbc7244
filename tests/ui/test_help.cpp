// The help: topics to pages, the viewer at a page's anchor, the message for a
// missing page, the pages shipped with the program, and F1 in the dialogs.

#include "../config/TempDir.h"

#include "THelp.h"
#include "THelpViewer.h"
#include "TfrmASCIIImport.h"
#include "TfrmAdvanced.h"
#include "TfrmAltKey.h"
#include "TfrmDateTime.h"
#include "TfrmDelay.h"
#include "TfrmEditor.h"
#include "TfrmExport.h"
#include "TfrmImport.h"
#include "TfrmNewCat.h"
#include "TfrmOpen.h"
#include "TfrmPrinterFont.h"
#include "TfrmReplace.h"
#include "TfrmScope.h"
#include "TfrmSimpleText.h"
#include "TfrmSymbols.h"
#include "TfrmTavletSettings.h"
#include "TfrmWait.h"
#include "TfrmWindowList.h"
#include "platform/fake/ScriptedPrompt.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

namespace tavlets::testing {
namespace {

using ui::HelpViewer;
using ui::ShowHelp;

// Reads the whole file byte for byte. A file that cannot be opened gives no characters, so the
// result is an empty string, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode keeps "\r\n" exactly as given. The temporary stream closes at the end of the
// statement, so the file is complete before anything reads it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Each test sends help messages to the scripted prompt and clears the help folder. Tests that read
// pages point the folder at their own directory. TearDown closes the viewer and detaches the
// prompt before the fixture's `prompt` member is destroyed, so no global help setting keeps
// pointing at a dead object or carries one test's viewer into the next.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::SetHelpPrompt(&prompt);
        ui::SetHelpFolder("");
    }
    void TearDown() override {
        ui::CloseHelpViewer();
        ui::SetHelpPrompt(nullptr);
        ui::SetHelpFolder("");
    }

    // A page whose anchor lies far below the top.
    void WriteLongPage(const std::string& name, const std::string& anchor) {
        // The 200 paragraphs push the anchor far below the first screen. Scrolling to it then
        // shows as a scroll bar value past half the range, which a short page could not show.
        std::string body = "<html><body><h1>Top</h1>";
        for (int i = 0; i < 200; ++i) {
            body += "<p>Line " + std::to_string(i) + "</p>";
        }
        body += "<h2><a name=\"" + anchor + "\"></a>Deep</h2><p>Here.</p></body></html>";
        WriteText(dir.Path(name), body);
    }

    // Dereferences the current viewer without checking it, so call it only once a viewer exists.
    std::string PagePath() const { return HelpViewer()->PagePath().toStdString(); }

    TempDir dir;
    fake::ScriptedPrompt prompt;
};

// The table pins down the mapping rules. An empty topic gives the contents page. A topic without
// ".htm" gets ".htm" appended and its case kept, e.g. "delay" gives "delay.htm". A topic with
// ".htm" is split at '#' into file and anchor, e.g. "Category.htm#RenameCategory" gives
// "Category.htm" and "RenameCategory". So "Scope#SelectWindow" becomes one file name,
// "Scope#SelectWindow.htm", with no anchor.
TEST(HelpTopics, NameThePageAndTheAnchor) {
    struct Case {
        const char* topic;
        const char* file;
        const char* anchor;
    };
    const Case cases[] = {
        {"", "Contents.htm", ""},
        {"Category", "Category.htm", ""},
        {"delay", "delay.htm", ""},
        {"Category.htm#RenameCategory", "Category.htm", "RenameCategory"},
        {"Tavlet_Settings.htm#AdvancedSettings", "Tavlet_Settings.htm", "AdvancedSettings"},
        {"Activation.htm", "Activation.htm", ""},
        // Only a topic holding ".htm" may carry an anchor.
        {"Scope#SelectWindow", "Scope#SelectWindow.htm", ""},
    };
    for (const Case& c : cases) {
        // Labels any failure with the topic of the case that failed.
        SCOPED_TRACE(c.topic);
        EXPECT_EQ(ui::HelpPageOf(c.topic), (ui::THelpPage{c.file, c.anchor}));
    }
}

// The lookup ignores case but returns the name as stored on disk: "DELAY.HTM" finds "delay.htm".
// An absent file and an absent folder both give nullopt.
TEST_F(HelpTest, APageIsFoundWhateverTheCaseOfItsName) {
    WriteText(dir.Path("Dictionary.htm"), "<p>x</p>");
    WriteText(dir.Path("delay.htm"), "<p>x</p>");
    EXPECT_EQ(ui::FindHelpPage(dir.Path(), "Dictionary.htm"), dir.Path("Dictionary.htm"));
    EXPECT_EQ(ui::FindHelpPage(dir.Path(), "dictionary.htm"), dir.Path("Dictionary.htm"));
    EXPECT_EQ(ui::FindHelpPage(dir.Path(), "DELAY.HTM"), dir.Path("delay.htm"));
    EXPECT_EQ(ui::FindHelpPage(dir.Path(), "Other.htm"), std::nullopt);
    EXPECT_EQ(ui::FindHelpPage(dir.Path("no such folder"), "delay.htm"), std::nullopt);
}

TEST_F(HelpTest, AMissingPageOrFolderIsReportedAndNoViewerOpens) {
    // Runs once with an existing folder that lacks the page and once with a folder that does not
    // exist; both must give the same message.
    for (const std::string& folder : {dir.Path(), dir.Path("gone")}) {
        SCOPED_TRACE(folder);
        ui::SetHelpFolder(folder);
        EXPECT_FALSE(ShowHelp(nullptr, "Category.htm#RenameCategory"));
        ASSERT_FALSE(prompt.Asked().empty());
        const fake::PromptRecord& asked = prompt.Asked().back();
        EXPECT_EQ(asked.caption, "Help Error");
        // The message names the folder joined with the page file only; the anchor is dropped. The
        // path is built with std::filesystem so the separator matches the platform.
        EXPECT_EQ(asked.text, "Could not locate the file, \"Tavlets.chm(" +
                                  (std::filesystem::path(folder) / "Category.htm").string() +
                                  ").\"\r\nHelp cannot be displayed.");
        EXPECT_EQ(asked.icon, PromptIcon::Error);
        EXPECT_EQ(HelpViewer(), nullptr);
    }
    // The recorded prompts add up across the loop, so a count of 2 means exactly one message per
    // failed call.
    EXPECT_EQ(prompt.Asked().size(), 2u);
}

TEST_F(HelpTest, TheViewerOpensAtTheAnchorAndIsReusedForTheNextTopic) {
    WriteLongPage("Long.htm", "Deep");
    WriteText(dir.Path("Short.htm"), "<p>Short page</p>");
    ui::SetHelpFolder(dir.Path());

    ASSERT_TRUE(ShowHelp(nullptr, "Long.htm#Deep"));
    ui::THelpViewer* viewer = HelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "Tavlets Help");
    EXPECT_EQ(PagePath(), dir.Path("Long.htm"));
    EXPECT_EQ(viewer->Anchor(), "Deep");
    QScrollBar* bar = viewer->Browser()->verticalScrollBar();
    // A value above half the maximum shows that the view was scrolled down to the deep anchor, not
    // left at the top.
    EXPECT_GT(bar->value(), bar->maximum() / 2);

    ASSERT_TRUE(ShowHelp(nullptr, "Short"));
    // The second topic reuses the same viewer object rather than creating a new window.
    EXPECT_EQ(HelpViewer(), viewer);
    EXPECT_EQ(PagePath(), dir.Path("Short.htm"));
    EXPECT_EQ(viewer->Browser()->toPlainText(), "Short page");

    // Closed by the user (Escape in the page, as in a dialog), it opens
    // again on the next topic.
    QTest::keyClick(viewer->Browser(), Qt::Key_Escape);
    // Escape only hides the viewer; the same object comes back for the next topic.
    EXPECT_FALSE(viewer->isVisible());
    ASSERT_TRUE(ShowHelp(nullptr, "Long"));
    EXPECT_EQ(HelpViewer(), viewer);
    EXPECT_TRUE(viewer->isVisible());
    // Reopened on a topic with no anchor, the page starts at the top.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(HelpTest, ALinkOpensTheOtherPageAtItsAnchorAndContentsGoesHome) {
    WriteLongPage("Long.htm", "Deep");
    WriteText(dir.Path("Contents.htm"), "<p>Home page</p>");
    WriteText(dir.Path("Start.htm"), "<p>Go <a href=\"Long.htm#Deep\">there</a> now.</p>");
    ui::SetHelpFolder(dir.Path());
    ASSERT_TRUE(ShowHelp(nullptr, "Start"));
    QTextBrowser* browser = HelpViewer()->Browser();

    // Click the middle of the link's text.
    QTextCursor cursor = browser->document()->find(QStringLiteral("there"));
    ASSERT_FALSE(cursor.isNull());
    cursor.setPosition(cursor.selectionStart() + 2);
    const QPoint at = browser->cursorRect(cursor).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    // Polls until the viewer reports the new page and fails after 2000 ms if it never does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return PagePath() == dir.Path("Long.htm"); }, 2000));
    EXPECT_EQ(HelpViewer()->Anchor(), "Deep");
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);

    // The Contents button opens the same page the empty topic maps to.
    HelpViewer()->ContentsButton()->click();
    EXPECT_EQ(PagePath(), dir.Path("Contents.htm"));
}

TEST_F(HelpTest, TheViewerBelongsToAModalDialogWhileItRunsAndStaysOpenAfter) {
    WriteText(dir.Path("delay.htm"), "<p>Delays</p>");
    ui::SetHelpFolder(dir.Path());
    ui::TfrmDelay dialog(nullptr, prompt);
    QWidget* ownerWhileOpen = nullptr;
    // A zero-delay single shot runs only after `exec()` has started the dialog's event loop, so
    // the dialog is the active modal widget when it fires.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_EQ(modal, &dialog);
        EXPECT_TRUE(ShowHelp(modal, ui::TfrmDelay::kHelpTopic));
        // Records the owner while the modal dialog still runs; `reject()` then ends `exec()`.
        ownerWhileOpen = HelpViewer()->parentWidget();
        dialog.reject();
    });
    dialog.exec();
    // Only a window of the modal dialog takes the mouse while it runs.
    EXPECT_EQ(ownerWhileOpen, &dialog);
    ASSERT_NE(HelpViewer(), nullptr);
    // After the dialog ends, the viewer has no parent and stays a visible top-level window. Qt
    // deletes child widgets with their parent, so this lets it outlive the dialog, which goes out
    // of scope at the end of the test.
    EXPECT_EQ(HelpViewer()->parentWidget(), nullptr);
    EXPECT_TRUE(HelpViewer()->isVisible());
    EXPECT_TRUE(HelpViewer()->isWindow());
}

// ---- The pages shipped with the program ----

// Every topic the program opens.
const char* const kProgramTopics[] = {
    "",
    "Quick_Start_Guide",
    "Tutorial___Prefix_Keys",
    ui::TfrmOpen::kHelpTopic,
    ui::TfrmNewCat::kHelpTopic,
    ui::TfrmSimpleText::kHelpTopic,
    ui::TfrmEditor::kHelpTopic,
    "Tavlets.htm#Find",
    "Edit.htm#FindReplace",
    "Edit.htm#SearchReplace",
    ui::TfrmWait::kHelpTopic,
    ui::TfrmWindowList::kHelpTopic,
    ui::TfrmAltKey::kHelpTopic,
    ui::TfrmReplace::kHelpTopic,
    ui::TfrmTavletSettings::kHelpTopic,
    ui::TfrmScope::kHelpTopic,
    ui::TfrmAdvanced::kHelpTopic,
    ui::TfrmSymbols::kHelpTopic,
    ui::TfrmDelay::kHelpTopic,
    "Dates",
    "Times",
    "Custom_Date_Time",
    ui::TfrmASCIIImport::kHelpTopic,
    ui::TfrmImport::kHelpTopic,
    ui::TfrmExport::kHelpTopic,
    ui::TfrmPrinterFont::kHelpTopic,
};

// A plain substring search for the quoted `name` attribute. The closing quote keeps "Find" from
// matching `name="FindReplace"`.
bool HasAnchor(const std::string& html, const std::string& anchor) {
    return html.find("name=\"" + anchor + "\"") != std::string::npos;
}

// Checks the pages in the configured help folder. Each topic must map to an existing file spelled
// exactly, its anchor must occur in the file, and showing the topic must load that same path with
// non-empty text. No error prompt may appear.
TEST_F(HelpTest, EveryTopicOfTheProgramHasItsPageAndAnchor) {
    const std::string folder = ui::HelpFolder();
    for (const char* topic : kProgramTopics) {
        SCOPED_TRACE(topic);
        const ui::THelpPage page = ui::HelpPageOf(topic);
        // Exact names: the pages are read from a file system that tells case.
        const std::string path = (std::filesystem::path(folder) / page.File).string();
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        if (!page.Anchor.empty()) {
            EXPECT_TRUE(HasAnchor(ReadText(path), page.Anchor));
        }
        ASSERT_TRUE(ShowHelp(nullptr, topic));
        EXPECT_EQ(PagePath(), path);
        EXPECT_FALSE(HelpViewer()->Browser()->toPlainText().isEmpty());
    }
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(HelpTest, EveryLinkBetweenThePagesLeadsToAPageAndAnchor) {
    // Captures the value of each href. Links starting with "http" lead outside the help and are
    // skipped.
    const std::regex link("href=\"([^\"]*)\"");
    int links = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ui::HelpFolder())) {
        SCOPED_TRACE(entry.path().string());
        const std::string html = ReadText(entry.path().string());
        // Every file in the help folder must contain an `<h1>` heading.
        EXPECT_NE(html.find("<h1>"), std::string::npos);
        for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            if (target.starts_with("http")) {
                continue;
            }
            SCOPED_TRACE(target);
            ++links;
            const ui::THelpPage page = ui::HelpPageOf(target);
            // A link is resolved by the same topic rules as a program topic, relative to the
            // folder of the page that holds it.
            const std::filesystem::path path = entry.path().parent_path() / page.File;
            ASSERT_TRUE(std::filesystem::is_regular_file(path));
            if (!page.Anchor.empty()) {
                EXPECT_TRUE(HasAnchor(ReadText(path.string()), page.Anchor));
            }
        }
    }
    // Requires more than 30 local links, so a regex that matched nothing could not let the test
    // pass with no checks made.
    EXPECT_GT(links, 30);
}

// ---- F1 in the dialogs ----

// Presses F1 in the window as the user would.
void PressF1(QWidget& window) {
    // The window must be active before the key is sent, so the key reaches it as a user's press
    // would. An ASSERT here only leaves this helper; the calling test goes on, and its later
    // checks fail instead.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Sends F1 to the focused child, or to the window itself when no child has focus.
    QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(focus, Qt::Key_F1);
}

TEST_F(HelpTest, F1OpensTheTopicOfTheDialog) {
    const std::string folder = ui::HelpFolder();
    const auto opened = [&](const std::string& file, const std::string& anchor) {
        // The null check comes first so `PagePath()` is never called without a viewer.
        return HelpViewer() != nullptr && PagePath() == folder + "/" + file &&
               HelpViewer()->Anchor().toStdString() == anchor;
    };

    ui::TfrmDelay delay(nullptr, prompt);
    PressF1(delay);
    EXPECT_TRUE(opened("delay.htm", ""));
    // Hidden so that only one dialog is up when the next one is shown and activated.
    delay.hide();

    // Built with the rename caption, this dialog's F1 opens the rename anchor of the category
    // page.
    ui::TfrmSimpleText rename(QStringLiteral("Rename Category"), QStringLiteral("Name:"), 25,
                              QStringLiteral("Work"));
    PressF1(rename);
    EXPECT_TRUE(opened("Category.htm", "RenameCategory"));
    rename.hide();

    // The date and time dialog's topic follows the kind selected.
    ui::TfrmDateTime dateTime(nullptr, prompt, engine::TFormatSettings{});
    dateTime.rbTime->setChecked(true);
    PressF1(dateTime);
    EXPECT_TRUE(opened("Times.htm", ""));
    // F1 is pressed again on the same dialog after the selection changes, so the topic is read at
    // the time of the press.
    dateTime.rbCustom->setChecked(true);
    PressF1(dateTime);
    EXPECT_TRUE(opened("Custom_Date_Time.htm", ""));
    dateTime.hide();
    EXPECT_TRUE(prompt.Asked().empty());
}

} // namespace
} // namespace tavlets::testing

// The open editor when the program is closed from outside it: Terminate from
// the tray and the end of the desktop session (also a termination signal) run
// the editor's own close question before the program closes.

#include "EditorFixture.h"

#include "config/TDebugLog.h"
#include "shell/TCloseSequence.h"
#include "shell/TMainWinClosing.h"

#include <QLineEdit>
#include <QTextEdit>

#include <optional>

namespace tavlets::testing {
namespace {

class EditorOnCloseTest : public EditorTest {
protected:
    // The main window with the editor opened over it as the program opens
    // it, holding a new tavlet that is not saved yet.
    void OpenEditorOverWindow(const std::string& name) {
        editor.reset();
        ui::TMainWin& w = MakeWindow();
        editor = std::make_unique<TfrmEditor>(
            ui::TEditorContext{*database, *config, prompt, nullptr, nullptr, nullptr}, &w);
        editor->OpenNew(-2);
        editor->show();
        editor->edtName->setText(QString::fromStdString(name));
        editor->mmKeys->setPlainText(QStringLiteral("Kind regards"));
    }

    // Closes the program as Terminate does (sessionEnd false) or as the end
    // of the session does; true when it closed.
    bool CloseProgram(bool sessionEnd) {
        shell::TCloseSequence* sequence = nullptr;
        shell::TCloseActions actions;
        actions.CloseMainWindow = [&sequence] {
            if (sequence->FormCloseQuery()) {
                sequence->FormClose();
            }
        };
        shell::TCloseSequence close(actions, log, prompt);
        sequence = &close;
        shell::TMainWinClosing parts(*window);
        close.SetParts(&parts);
        if (sessionEnd) {
            close.ShutdownQuery();
        } else if (close.FormCloseQuery()) {
            close.FormClose();
        }
        close.SetParts(nullptr);
        return close.Closing();
    }

    int Questions() const {
        int count = 0;
        for (const fake::PromptRecord& r : prompt.Asked()) {
            count += r.caption == "Confirm Save" ? 1 : 0;
        }
        return count;
    }

    config::TDebugLog log{files, prompt, dir.Path("log/")};
};

TEST_F(EditorOnCloseTest, UnsavedChangesAreAskedAboutAndTheAnswerDecides) {
    struct Case {
        const char* what;
        bool sessionEnd;
        PromptAnswer answer;
        const char* name;
        bool closes;
        int saved;
    };
    const Case cases[] = {
        {"Terminate, Cancel: nothing closes", false, PromptAnswer::Cancel, "sig", false, 0},
        {"Terminate, No: closes without saving", false, PromptAnswer::No, "sig", true, 0},
        {"Terminate, Yes: saves and closes", false, PromptAnswer::Yes, "sig", true, 1},
        {"session end, Cancel: still closes, nothing saved", true, PromptAnswer::Cancel, "sig",
         true, 0},
        {"session end, Yes: saves and closes", true, PromptAnswer::Yes, "sig", true, 1},
        {"session end, Yes but the save fails: the editor stays", true, PromptAnswer::Yes, "",
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenEditorOverWindow(c.name);
        ASSERT_TRUE(editor->Modified());
        const int before = TavletCount();
        const int questionsBefore = Questions();
        prompt.ScriptAnswer(c.answer);

        EXPECT_EQ(CloseProgram(c.sessionEnd), c.closes);
        EXPECT_EQ(Questions(), questionsBefore + 1);
        EXPECT_TRUE(prompt.AllAnswersUsed());
        EXPECT_EQ(editor->isVisible(), !c.closes);
        EXPECT_EQ(TavletCount() - before, c.saved);
    }
    // The failed save said why.
    EXPECT_EQ(prompt.Asked().back().text,
              "You must specify the original tavlet.\r\nPlease correct.");
}

TEST_F(EditorOnCloseTest, AnEditorWithoutChangesOrNoEditorLetsTheProgramCloseUnasked) {
    MakeWindow();
    EXPECT_TRUE(CloseProgram(false));

    const std::int32_t id = AddTavlet("sig");
    editor = std::make_unique<TfrmEditor>(
        ui::TEditorContext{*database, *config, prompt, nullptr, nullptr, nullptr}, window.get());
    ASSERT_TRUE(editor->OpenTavlet(id));
    editor->show();
    ASSERT_FALSE(editor->Modified());
    EXPECT_TRUE(CloseProgram(true));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(prompt.Asked().empty());
}

} // namespace
} // namespace tavlets::testing

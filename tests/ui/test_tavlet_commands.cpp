// The tavlet commands of the main window when the list is rebuilt while they
// ask something, and when the file fails under them.

#include "ActingPrompt.h"
#include "MainWinFixture.h"

#include "platform/fake/FailingFileSystem.h"

#include <functional>

namespace tavlets::testing {
namespace {

// A lock check that lets every edit go ahead, after running an action where
// it would be asking.
class ActingGuard : public ui::TNetworkGuard {
public:
    std::function<void()> DuringCheck;
    int Checks = 0;
    int Ends = 0;

    bool CheckNetworkLock(const std::string&) override {
        ++Checks;
        if (DuringCheck) {
            const std::function<void()> action = std::move(DuringCheck);
            DuringCheck = nullptr;
            action();
        }
        return false;
    }
    void EndNetworkEdit(const std::string&, bool) override { ++Ends; }
};

class TavletCommandsTest : public MainWinTest {
protected:
    // a, b and c in the list (sorted by name), "b" selected.
    void ThreeTavletsWithBSelected() {
        OpenFiles({"one.tvx"});
        idA = AddTavlet("a");
        idB = AddTavlet("b");
        idC = AddTavlet("c");
    }
    // Another tavlet arrives and the list is rebuilt: "aa" now stands where
    // "b" stood.
    void AnotherTavletArrives() {
        idAa = AddTavlet("aa");
        window->RefreshView(false);
        ASSERT_EQ(Names(), (std::vector<std::string>{"a", "aa", "b", "c"}));
    }
    bool EnabledInFile(std::int32_t id) {
        TTavletHead head;
        std::string text, notes;
        EXPECT_TRUE(database->LoadTavlet(DataPath("one.tvx"), id, head, text, notes));
        return head.Enabled != 0;
    }

    std::int32_t idA = -1, idB = -1, idC = -1, idAa = -1;
};

TEST_F(TavletCommandsTest, DeleteRemovesTheTavletsSelectedWhenAskedThoughTheListChangedMeanwhile) {
    ThreeTavletsWithBSelected();
    ActingPrompt asking(prompt);
    ui::TMainWin& w = MakeWindow(false, false, nullptr, &asking);
    SelectRows({1});
    asking.DuringNextQuestion = [this] { AnotherTavletArrives(); };
    prompt.ScriptAnswer(PromptAnswer::Yes);
    w.DeleteSelected(true);
    EXPECT_EQ(prompt.Asked().back().text, "Are you sure you want to delete the selected item?");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "aa", "c"}));
    EXPECT_LT(database->File(0).IndexOfRow(idB), 0);
    EXPECT_GE(database->File(0).IndexOfRow(idAa), 0);
}

TEST_F(TavletCommandsTest, EditAndEnableActOnTheTavletsChosenBeforeTheLockCheck) {
    ThreeTavletsWithBSelected();
    ActingGuard guard;
    ui::TMainWin& w = MakeWindow(false, false, &guard);
    std::vector<std::int32_t> edited;
    w.SetEditor([](std::int32_t) {}, [&](std::int32_t id) { edited.push_back(id); });

    SelectRows({1});
    guard.DuringCheck = [this] { AnotherTavletArrives(); };
    w.EditTavlet();
    EXPECT_EQ(edited, (std::vector<std::int32_t>{idB}));

    // "b" is now row 2; select it with "c" and toggle both while the list
    // changes again under the check.
    SelectRows({2, 3});
    guard.DuringCheck = [this] {
        AddTavlet("ab");
        window->RefreshView(false);
    };
    w.ToggleEnabled();
    EXPECT_FALSE(EnabledInFile(idB));
    EXPECT_FALSE(EnabledInFile(idC));
    EXPECT_TRUE(EnabledInFile(idA));
    EXPECT_TRUE(EnabledInFile(idAa));
    EXPECT_EQ(guard.Checks, 2);
    EXPECT_EQ(guard.Ends, 2);
}

class FailingCommandsTest : public TavletCommandsTest {
protected:
    void SetUp() override {
        TavletCommandsTest::SetUp();
        database = std::make_unique<store::TDatabase>(failing, prompt, settings);
    }
    // Another program can take the file for a change: nothing here holds it.
    bool FileIsFree() {
        store::DatabaseSettings otherSettings;
        store::TDatabase other(files, prompt, otherSettings);
        std::string path = DataPath("one.tvx");
        if (!other.OpenTavletFile(path)) {
            return false;
        }
        const bool locked = other.LockFile(path);
        other.UnlockFile(path);
        return locked;
    }

    fake::FailingFileSystem failing{files};
};

// The selected tavlets are deleted as one change: a write that fails (here the
// second, into the file after the journal) leaves every one of them.
TEST_F(FailingCommandsTest, AFailedDeletionDeletesNoneFreesTheFileAndIsShown) {
    OpenFiles({"one.tvx"});
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        AddTavlet(name);
    }
    ui::TMainWin& w = MakeWindow();
    SelectRows({4});
    prompt.ScriptAnswer(PromptAnswer::Yes);
    w.DeleteSelected(true);
    ASSERT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "d"}));

    SelectRows({0, 1, 3});
    failing.FailWriteAt(2);
    prompt.ScriptAnswer(PromptAnswer::Yes);
    const std::size_t asked = prompt.Asked().size();
    EXPECT_NO_THROW(w.DeleteSelected(true));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "d"}));
    ASSERT_EQ(prompt.Asked().size(), asked + 2);
    const fake::PromptRecord& shown = prompt.Asked().back();
    EXPECT_EQ(shown.caption, "Tavlets TMainWin.DeleteSelected");
    EXPECT_EQ(shown.icon, PromptIcon::Error);
    EXPECT_NE(shown.text.find("Input/output error (injected)"), std::string::npos) << shown.text;
    EXPECT_TRUE(FileIsFree());

    // The file works again for the next command.
    SelectRows({1});
    prompt.ScriptAnswer(PromptAnswer::Yes);
    w.DeleteSelected(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_TRUE(prompt.AllAnswersUsed());
}

TEST_F(FailingCommandsTest, AFailedToggleTogglesNoneFreesTheFileAndIsShown) {
    OpenFiles({"one.tvx"});
    const std::int32_t a = AddTavlet("a");
    const std::int32_t b = AddTavlet("b");
    const std::int32_t c = AddTavlet("c");
    ui::TMainWin& w = MakeWindow();
    SelectRows({2});
    w.ToggleEnabled();
    ASSERT_FALSE(EnabledInFile(c));

    // Both stay as they were, in the file and the list.
    SelectRows({0, 1});
    failing.FailWriteAt(2);
    EXPECT_NO_THROW(w.ToggleEnabled());
    EXPECT_TRUE(EnabledInFile(a));
    EXPECT_TRUE(EnabledInFile(b));
    EXPECT_EQ(w.ViewRecords().Get(0).Enabled, 1);
    EXPECT_EQ(w.ViewRecords().Get(1).Enabled, 1);
    ASSERT_FALSE(prompt.Asked().empty());
    const fake::PromptRecord& shown = prompt.Asked().back();
    EXPECT_EQ(shown.caption, "Tavlets TMainWin.ToggleEnabled");
    EXPECT_EQ(shown.icon, PromptIcon::Error);
    EXPECT_NE(shown.text.find("Input/output error (injected)"), std::string::npos) << shown.text;
    EXPECT_TRUE(FileIsFree());
}

} // namespace
} // namespace tavlets::testing

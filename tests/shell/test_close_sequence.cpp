// The order in which the program closes, as the debug log and the parts see it.

#include "shell/TCloseSequence.h"

#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

using namespace tavlets;
using namespace tavlets::shell;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class RecordingParts : public TClosingParts {
public:
    explicit RecordingParts(std::vector<std::string>& calls) : calls_(calls) {}
    bool EditorMayClose(bool sessionEnding) override {
        calls_.push_back(sessionEnding ? "EditorMayClose at session end" : "EditorMayClose");
        if (duringQuestion) {
            const std::function<void()> action = std::move(duringQuestion);
            duringQuestion = nullptr;
            action();
        }
        return editorAgrees;
    }
    // Runs while the editor's question is open.
    std::function<void()> duringQuestion;
    void StopTimers() override { calls_.push_back("parts.StopTimers"); }
    void SaveFormPos() override {
        calls_.push_back("SaveFormPos");
        if (failSave) {
            throw std::runtime_error("disk full");
        }
    }
    void SaveToolbars() override { calls_.push_back("SaveToolbars"); }
    void FreeList() override { calls_.push_back("FreeList"); }
    bool editorAgrees = true;
    bool failSave = false;

private:
    std::vector<std::string>& calls_;
};

class CloseSequenceTest : public ::testing::Test {
protected:
    CloseSequenceTest() {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        log_.SetEnabled(true);
        close_.SetParts(&parts_);
    }
    ~CloseSequenceTest() override { std::filesystem::remove_all(folder_); }

    TCloseActions Actions() {
        const auto note = [this](const char* what) {
            return [this, what] { calls.push_back(what); };
        };
        return {note("StopTimers"),
                note("UnregisterHotKeys"),
                note("SaveSettings"),
                note("ReleaseHook"),
                [this] {
                    calls.push_back("CloseMainWindow");
                    if (close_.FormCloseQuery()) {
                        close_.FormClose();
                    }
                },
                [this](const std::string& cls, const std::string& msg) {
                    calls.push_back("Report " + cls + " " + msg);
                },
                note("EndProcess")};
    }
    std::vector<std::string> LogLines() {
        std::ifstream in(log_.Path(), std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("close-seq-" + std::to_string(::getpid()) + "/");
    std::vector<std::string> calls;
    fake::ScriptedPrompt prompt;
    config::TDebugLog log_{platform::RealFileSystem(), prompt, folder_.string()};
    RecordingParts parts_{calls};
    TCloseSequence close_{Actions(), log_, prompt};
};

TEST_F(CloseSequenceTest, ClosesInOrderOnceAndLogsEveryStep) {
    ASSERT_TRUE(close_.FormCloseQuery());
    close_.FormClose();
    close_.FormClose(); // once only
    EXPECT_TRUE(close_.Closing());
    EXPECT_THAT(calls, ElementsAre("EditorMayClose", "parts.StopTimers", "StopTimers",
                                   "UnregisterHotKeys", "SaveFormPos", "SaveSettings",
                                   "SaveToolbars", "FreeList", "ReleaseHook"));
    EXPECT_THAT(LogLines(),
                ElementsAre("Start: FormCloseQuery",
                            "FormCloseQuery: Before frmEditor.FormCloseQuery",
                            "FormCloseQuery: After frmEditor.FormCloseQuery", "End: FormCloseQuery",
                            "Start: FormClose", "FormClose: before DisableTimers",
                            "Start: DisableTimers", "End: DisableTimers",
                            "FormClose: beginning of SaveOnClose", "FormClose: after SaveFormPos",
                            "FormClose: before dxBars save", "FormClose: after dxBars save",
                            "FormClose: Before ReleaseHook", "FormClose: End"));
    EXPECT_THAT(prompt.Asked(), IsEmpty());
}

TEST_F(CloseSequenceTest, TheEditorCanRefuseAndTheSessionEndClosesThroughTheQuery) {
    parts_.editorAgrees = false;
    EXPECT_TRUE(close_.ShutdownQuery()); // the session may go on either way
    EXPECT_FALSE(close_.Closing());
    EXPECT_THAT(calls, ElementsAre("CloseMainWindow", "EditorMayClose at session end"));

    parts_.editorAgrees = true;
    calls.clear();
    std::filesystem::remove(log_.Path());
    EXPECT_TRUE(close_.ShutdownQuery());
    EXPECT_TRUE(close_.ShutdownInProgress());
    EXPECT_TRUE(close_.Closing());
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Start: ShutdownQuery");
    EXPECT_EQ(lines[1], "ShutdownQuery: before Close");
    EXPECT_EQ(lines[lines.size() - 2], "ShutdownQuery: After Close");
    EXPECT_EQ(lines.back(), "End: ShutdownQuery");
}

// A second request to close (another signal, Terminate from the tray) while
// the editor's question is open does not ask again; the first answer decides.
TEST_F(CloseSequenceTest, ASecondCloseWhileTheEditorAsksWaitsForTheFirstAnswer) {
    bool secondMayClose = true;
    parts_.duringQuestion = [&] {
        secondMayClose = close_.FormCloseQuery();
        close_.ShutdownQuery();
    };
    EXPECT_TRUE(close_.ShutdownQuery());
    EXPECT_FALSE(secondMayClose);
    EXPECT_THAT(calls,
                ElementsAre("CloseMainWindow", "EditorMayClose at session end", "CloseMainWindow",
                            "parts.StopTimers", "StopTimers", "UnregisterHotKeys", "SaveFormPos",
                            "SaveSettings", "SaveToolbars", "FreeList", "ReleaseHook"));
    EXPECT_TRUE(close_.Closing());
}

TEST_F(CloseSequenceTest, AFailedSaveIsShownAndTheHookIsStillReleased) {
    parts_.failSave = true;
    close_.FormClose();
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].text, "Tavlets FormClose: \r\ndisk full");
    EXPECT_EQ(calls.back(), "ReleaseHook");
    EXPECT_EQ(LogLines().back(), "FormClose: End");
}

TEST_F(CloseSequenceTest, AnUnhandledErrorReportsOnceAndClosesWithoutSaving) {
    close_.UnhandledError("std::runtime_error", "boom");
    close_.UnhandledError("std::logic_error", "second"); // while the first is handled
    EXPECT_TRUE(close_.Fatal());
    EXPECT_THAT(calls,
                ElementsAre("parts.StopTimers", "StopTimers", "UnregisterHotKeys",
                            "Report std::runtime_error boom", "parts.StopTimers", "StopTimers",
                            "UnregisterHotKeys", "FreeList", "ReleaseHook", "EndProcess"));
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(lines.front(), "Start: appEventsException");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Start: appEventsException"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "FormClose: beginning of SaveOnClose"), 0);
}

TEST_F(CloseSequenceTest, QuittingSilentlyWritesNoReport) {
    close_.SetQuittingSilently();
    close_.UnhandledError("std::runtime_error", "boom");
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.starts_with("Report"); }),
              0);
    EXPECT_EQ(calls.back(), "EndProcess");
}

TEST_F(CloseSequenceTest, NothingIsLoggedWithDebugLoggingOff) {
    log_.SetEnabled(false);
    close_.FormClose();
    EXPECT_FALSE(std::filesystem::exists(log_.Path()));
    EXPECT_EQ(calls.back(), "ReleaseHook");
}

} // namespace

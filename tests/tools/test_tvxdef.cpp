/*
 * Tests the defaults tool. It asks whether to restore the program's settings. On Yes it writes the
 * defaults for the user's choices, keeps records such as the file list, the current file and the
 * counters, and confirms in a second prompt. It then sends the window named by the first argument
 * a message with wParam 1. The parameterised tests run once with registry hives and once with INI
 * files, using the fixture's fake prompt and file system. Each test saves known settings, runs the
 * tool with a sender that only records, and reloads with a new manager.
 */
#include "../config/ConfigFixture.h"

#include "config/TConfigManager.h"
#include "tools/tvxdef/TDefaultsTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace tavlets;
using namespace tavlets::testing;
using tavlets::tools::TDefaultsTool;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// The parameter is the settings location given to SetLocation, either config::plRegistry or
// config::plFile.
class DefaultsToolTest : public ConfigFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { SetLocation(GetParam()); }

    // Makes a new manager on every call, calling ReadPrefLocation before LoadSettings, so the
    // values come from what was stored and not from a manager that held them in memory.
    std::unique_ptr<config::TConfigManager> Load() {
        auto cfg = std::make_unique<config::TConfigManager>(Context());
        cfg->ReadPrefLocation();
        cfg->LoadSettings(config::grp::All);
        return cfg;
    }

    // The user's own choices and records, saved as the program saves them.
    void SaveUsersSettings() {
        // Both data files exist on disk, so the file list and the MRU entry name real files.
        for (const char* name : {"a.tvx", "b.tvx"}) {
            WriteText(dir.Path("data/") + name, "tavlet bytes");
        }
        auto cfg = Load();
        // These are choices that the tool must reset, each moved away from the default checked
        // later: Prefix // to ;;, font size 8 to 14, and Text Delay 300 to 5.
        cfg->SetBoolean("Use Tray", false);
        cfg->SetBoolean("Stay On Top", true);
        cfg->SetText("Prefix", ";;");
        cfg->SetInteger("Explorer Font Size", 14);
        cfg->SetInteger("Tavlet Background Normal Color", 0x123456);
        cfg->SetInteger("Text Delay", 5);
        cfg->SetBoolean("Use Hint", false);
        // From here on are records that the tool must keep: the current file and category, the
        // counters, a column width, the search history, the file list and the first MRU entry.
        cfg->SetText("Current File", dir.Path("data/b.tvx"));
        cfg->SetInteger("Current Category", 5);
        cfg->SetBoolean("Quick Start Guide", false);
        cfg->SetInteger("Uses", 7);
        cfg->SetInteger("Col 1", 99);
        cfg->SetText("Editor Search History", "needle");
        cfg->FileList() = {dir.Path("data/a.tvx"), dir.Path("data/b.tvx")};
        cfg->MruList().front() = dir.Path("data/a.tvx");
        cfg->SaveSettings(config::grp::All);
        // An error prompt at this point would mean the save itself failed, which would make every
        // later check meaningless, so the test stops here.
        for (const fake::PromptRecord& asked : prompt.Asked()) {
            ASSERT_NE(asked.icon, PromptIcon::Error) << asked.text;
        }
    }

    TDefaultsTool Tool() {
        // The sender records each (window, wParam) pair the tool would send and reports success,
        // so tests check sent instead of a real window.
        return TDefaultsTool(Context(), [this](std::uint32_t window, std::uint32_t wParam) {
            sent.emplace_back(window, wParam);
            return true;
        });
    }

    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
};

TEST(DefaultsTool, RestoresTheUsersChoicesAndNotThePrograms) {
    // RestoredSettings returns setting names, and the two lists below check both sides of the
    // split between choices and records.
    const std::vector<std::string> restored = TDefaultsTool::RestoredSettings();
    for (const char* name :
         {"Use Tray", "Stay On Top", "HotKey", "Explorer Font", "Prefix", "Text Delay",
          "Network Mode", "Use Hint", "Backup Folder", "Tavlet Background Normal Color",
          "Show Editor", "Error Path", "Prompt Associate"}) {
        EXPECT_THAT(restored, Contains(name));
    }
    // Records, not choices; and values that are never stored.
    for (const char* name : {"Current File", "Current Category", "Quick Start Guide", "First Time",
                             "Uses", "Col 1", "Categories Width", "Editor Search History",
                             "Max MRU", "Debug Logging", "Solitary", "Max Search History"}) {
        EXPECT_THAT(restored, Not(Contains(name)));
    }
}

// Only the first argument counts. It must be plain decimal digits with a value from 1 to
// 4294967295, and leading zeros are allowed. A sign, a space, hex, trailing letters, 0, or
// 4294967296 give no id.
TEST(DefaultsTool, WindowIdIsOneDecimalNumberThatFitsAnXWindowId) {
    const struct {
        std::vector<std::string> args;
        std::optional<std::uint32_t> id;
    } cases[] = {
        {{"62914566"}, 62914566u},
        {{"4294967295"}, 4294967295u},
        {{"0000000012"}, 12u},
        {{"62914566", "ignored"}, 62914566u},
        {{}, std::nullopt},
        {{""}, std::nullopt},
        {{"0"}, std::nullopt},
        {{"4294967296"}, std::nullopt},
        {{"99999999999"}, std::nullopt},
        {{"-5"}, std::nullopt},
        {{"+5"}, std::nullopt},
        {{" 5"}, std::nullopt},
        {{"0x3c00006"}, std::nullopt},
        {{"12abc"}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TDefaultsTool::WindowIdArgument(c.args), c.id)
            << (c.args.empty() ? "(none)" : c.args.front());
    }
}

TEST_P(DefaultsToolTest, YesRestoresTheDefaultsKeepsTheFilesAndTellsTheProgram) {
    SaveUsersSettings();
    const std::string data = ReadText(dir.Path("data/a.tvx"));
    prompt.ScriptAnswer(PromptAnswer::Yes);

    // The first prompt is the Yes/No question and the second is the information message. On Yes
    // the window gets wParam 1.
    EXPECT_EQ(Tool().Run({"62914566"}), 0);
    ASSERT_EQ(prompt.Asked().size(), 2u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Restore Program Defaults");
    EXPECT_EQ(prompt.Asked()[0].buttons, PromptButtons::YesNo);
    EXPECT_THAT(prompt.Asked()[0].text, HasSubstr("Restore all of Tavlets' settings"));
    EXPECT_EQ(prompt.Asked()[1].icon, PromptIcon::Information);
    EXPECT_THAT(sent, ElementsAre(std::make_pair(62914566u, 1u)));

    auto cfg = Load();
    EXPECT_TRUE(cfg->Boolean("Use Tray"));
    EXPECT_FALSE(cfg->Boolean("Stay On Top"));
    EXPECT_EQ(cfg->Text("Prefix"), "//");
    EXPECT_EQ(cfg->Integer("Explorer Font Size"), 8);
    // The default colour 0xFF000005 reads back as a signed 32-bit integer, -16777211.
    EXPECT_EQ(cfg->Integer("Tavlet Background Normal Color"), std::int32_t(0xFF000005u));
    EXPECT_EQ(cfg->Integer("Text Delay"), 300);
    EXPECT_TRUE(cfg->Boolean("Use Hint"));
    // The files, the position in them and the user's history stay.
    EXPECT_THAT(cfg->FileList(), ElementsAre(dir.Path("data/a.tvx"), dir.Path("data/b.tvx")));
    EXPECT_EQ(cfg->Text("Current File"), dir.Path("data/b.tvx"));
    EXPECT_EQ(cfg->Integer("Current Category"), 5);
    EXPECT_EQ(cfg->MruList().front(), dir.Path("data/a.tvx"));
    EXPECT_FALSE(cfg->Boolean("Quick Start Guide"));
    EXPECT_EQ(cfg->Integer("Uses"), 7);
    EXPECT_EQ(cfg->Integer("Col 1"), 99);
    EXPECT_EQ(cfg->Text("Editor Search History"), "needle");
    EXPECT_EQ(ReadText(dir.Path("data/a.tvx")), data);
}

TEST_P(DefaultsToolTest, NoChangesNothing) {
    SaveUsersSettings();
    prompt.ScriptAnswer(PromptAnswer::No);
    // No means one prompt, nothing sent, and the saved choices unchanged, yet the exit status is
    // still 0.
    EXPECT_EQ(Tool().Run({"62914566"}), 0);
    EXPECT_EQ(prompt.Asked().size(), 1u);
    EXPECT_THAT(sent, IsEmpty());
    auto cfg = Load();
    EXPECT_FALSE(cfg->Boolean("Use Tray"));
    EXPECT_EQ(cfg->Text("Prefix"), ";;");
}

TEST_P(DefaultsToolTest, WithoutAUsableWindowIdTheDefaultsAreStillWrittenAndNothingIsSent) {
    // With no argument, or with one that is not a number, Yes still writes the defaults and only
    // the message is skipped. Each pass saves the user's settings again, so the second pass starts
    // from changed values.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"main window"}}) {
        SaveUsersSettings();
        prompt.ScriptAnswer(PromptAnswer::Yes);
        EXPECT_EQ(Tool().Run(args), 0);
        EXPECT_THAT(sent, IsEmpty());
        EXPECT_EQ(Load()->Text("Prefix"), "//");
    }
}

// A store that cannot be written: one clear message, not one per setting, no
// reload of half-written settings, and a failure exit.
TEST_P(DefaultsToolTest, AFailedWriteIsOneClearErrorAndTheProgramIsNotTold) {
    SaveUsersSettings();
    // The fake file system refuses writes in the folder that holds this location's store: the
    // hives folder or the .config folder.
    files.readOnlyFolder =
        GetParam() == config::plRegistry ? dir.Path("hives/") : dir.Path("home/.config/");
    prompt.ScriptAnswer(PromptAnswer::Yes);

    EXPECT_EQ(Tool().Run({"62914566"}), 1);
    ASSERT_EQ(prompt.Asked().size(), 2u);
    const fake::PromptRecord& error = prompt.Asked()[1];
    EXPECT_EQ(error.caption, "Restore Program Defaults");
    EXPECT_EQ(error.icon, PromptIcon::Error);
    EXPECT_THAT(error.text, HasSubstr("could not be saved"));
    EXPECT_THAT(error.text, HasSubstr("Permission denied"));
    EXPECT_THAT(sent, IsEmpty());

    // Allows writes again before reloading. A Prefix still at ;; shows that no part of the
    // defaults was stored.
    files.readOnlyFolder.clear();
    EXPECT_EQ(Load()->Text("Prefix"), ";;");
}

INSTANTIATE_TEST_SUITE_P(Locations, DefaultsToolTest,
                         ::testing::Values(config::plRegistry, config::plFile),
                         [](const ::testing::TestParamInfo<int>& param) {
                             // Names the two instances Registry and IniFiles in test output.
                             return param.param == config::plRegistry ? "Registry" : "IniFiles";
                         });

} // namespace

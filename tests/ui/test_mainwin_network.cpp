// The main window on a shared file: the status side file around its edits,
// the periodic refresh, and the network mode it turns on by itself.

#include "MainWinFixture.h"

#include "store/TNetworkStatus.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tavlets::testing {
namespace {

class MainWinNetworkTest : public MainWinTest {
protected:
    // Another program adds a tavlet to the file.
    void AddedElsewhere(const std::string& name) {
        store::DatabaseSettings otherSettings;
        store::TDatabase other(files, prompt, otherSettings);
        std::string path = DataPath("one.tvx");
        ASSERT_TRUE(other.OpenTavletFile(path));
        TTavletHead head;
        head.Name.Assign(name);
        head.Enabled = 1;
        ASSERT_GE(other.SaveTavlet(path, -1, "", "text", head), 0);
    }

    std::string SidePath() const { return DataPath("one.TVS"); }
    void WriteSide(std::int32_t total, std::int16_t state) const {
        store::TNetworkStatusRec rec;
        rec.ChangeTotal = total;
        rec.State = state;
        std::ofstream(SidePath(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    store::TNetworkStatusRec SideOnDisk() const {
        std::ifstream in(SidePath(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        store::TNetworkStatusRec rec;
        EXPECT_EQ(bytes.size(), sizeof rec);
        std::memcpy(&rec, bytes.data(), std::min(bytes.size(), sizeof rec));
        return rec;
    }
};

TEST_F(MainWinNetworkTest, TheCurrentFileIsReadAgainEveryMinutesTicks) {
    OpenFiles({"one.tvx"});
    AddTavlet("a");
    AddTavlet("b");
    AddTavlet("c");
    config->SetInteger("Minutes", 10);
    ui::TMainWin& w = MakeWindow();
    SelectRows({2});
    AddedElsewhere("aa");
    for (int tick = 1; tick <= 9; ++tick) {
        EXPECT_FALSE(w.SyncTick()) << tick;
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(w.SyncTick());
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "aa", "b", "c"}));
    // The focus stays on the row, by its position.
    EXPECT_EQ(w.List()->FocusedRow(), 2);
    EXPECT_EQ(w.List()->SelectedRows(), (QList<int>{2}));
    // And again ten ticks later.
    for (int tick = 1; tick <= 9; ++tick) {
        EXPECT_FALSE(w.SyncTick()) << tick;
    }
    EXPECT_TRUE(w.SyncTick());

    // A setting lowered below the ticks counted so far refreshes at the next tick.
    for (int tick = 1; tick <= 7; ++tick) {
        w.SyncTick();
    }
    config->SetInteger("Minutes", 5);
    EXPECT_TRUE(w.SyncTick());

    // 0 never refreshes.
    config->SetInteger("Minutes", 0);
    AddedElsewhere("ab");
    for (int tick = 1; tick <= 30; ++tick) {
        EXPECT_FALSE(w.SyncTick()) << tick;
    }
    EXPECT_EQ(w.ViewRecords().Count(), 4);
}

TEST_F(MainWinNetworkTest, TheRefreshTimerRunsWhileNetworkModeAndAutoSyncAreBothOn) {
    OpenFiles({"one.tvx"});
    ui::TMainWin& w = MakeWindow();
    for (const bool network : {false, true}) {
        for (const bool autoSync : {false, true}) {
            config->SetBoolean("Network Mode", network);
            config->SetBoolean("Auto Sync", autoSync);
            w.ApplyNetworkSettings();
            EXPECT_EQ(w.SyncTimer().isActive(), network && autoSync) << network << autoSync;
        }
    }
    EXPECT_EQ(w.SyncTimer().interval(), 60000);
    w.SetClosing(true);
    EXPECT_FALSE(w.SyncTimer().isActive());
}

TEST_F(MainWinNetworkTest, AFileOnANetworkDriveTurnsNetworkModeOnAndKeepsIt) {
    system.mounts = {{"/dev/sda1", "/", "ext4"},
                     {"server:/share", dir.Path("data"), "nfs4"},
                     {"/dev/sdb1", dir.Path("local"), "ext4"}};
    std::filesystem::create_directories(dir.Path("local"));
    const std::string local = dir.Path("local/mine.tvx");
    ASSERT_TRUE(database->CreateTavletFile(local));
    database->OpenTavletFiles({local});
    SetCurrent(local, -2);
    config->SetBoolean("Network Mode", false);
    {
        ui::TMainWin& w = MakeWindow();
        EXPECT_FALSE(config->Boolean("Network Mode"));
        EXPECT_FALSE(w.SyncTimer().isActive());
    }

    OpenFiles({"one.tvx"}); // on the share
    ui::TMainWin& w = MakeWindow();
    EXPECT_TRUE(config->Boolean("Network Mode"));
    EXPECT_TRUE(w.SyncTimer().isActive());
    config::TConfigManager next(Context());
    next.ReadPrefLocation();
    next.LoadSettings(0);
    EXPECT_TRUE(next.Boolean("Network Mode"));
}

TEST_F(MainWinNetworkTest, ALockedFileAsksBeforeTheEditAndIsFreedAfterIt) {
    OpenFiles({"one.tvx"});
    AddTavlet("a");
    AddTavlet("b");
    store::TNetworkStatus status(files, prompt, [this] { return config->Boolean("Network Mode"); });
    ui::TMainWin& w = MakeWindow(false, false, &status);

    // No to the first question: no delete question, nothing deleted.
    WriteSide(4, store::NetworkStateLocked);
    SelectRows({0});
    prompt.ScriptAnswer(PromptAnswer::No);
    w.DeleteSelected(true);
    EXPECT_EQ(prompt.Asked().back().caption, "Error");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SideOnDisk().State, store::NetworkStateLocked);

    // Two Yes take it over; the delete counts and frees the file.
    prompt.ScriptAnswer(PromptAnswer::Yes);
    prompt.ScriptAnswer(PromptAnswer::Yes);
    prompt.ScriptAnswer(PromptAnswer::Yes);
    w.DeleteSelected(true);
    EXPECT_EQ(prompt.Asked().back().caption, "Confirm Delete");
    EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(SideOnDisk().State, store::NetworkStateFree);
    EXPECT_EQ(SideOnDisk().ChangeTotal, 5);

    // A free file asks nothing more than the command does.
    SelectRows({0});
    w.ToggleEnabled();
    EXPECT_EQ(SideOnDisk().ChangeTotal, 6);
    EXPECT_TRUE(prompt.AllAnswersUsed());
}

} // namespace
} // namespace tavlets::testing

// The status side file of a shared data file: its record on disk, the
// take-over questions before an edit, the count after it, and failures that
// go to the debug log only.

#include "StoreTestSupport.h"

#include "platform/fake/FailingFileSystem.h"
#include "platform/fake/RecordingFileSystem.h"
#include "store/TNetworkStatus.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace tavlets::testing {
namespace {

using store::TNetworkStatus;
using store::TNetworkStatusRec;

class NetworkStatusTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        data = PathOf("tavlets.tvx");
        side = PathOf("tavlets.TVS");
    }

    TNetworkStatus Make(platform::FileSystem& fs) {
        return TNetworkStatus(
            fs, prompt_, [this] { return networkMode; },
            [this](const std::string& line) { log.push_back(line); });
    }

    std::string SideBytes() const {
        std::ifstream in(side, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteSide(const std::string& bytes) const {
        std::ofstream(side, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Bytes(std::int32_t total, std::int16_t state, double stamp) {
        TNetworkStatusRec rec;
        rec.ChangeTotal = total;
        rec.State = state;
        rec.Stamp = stamp;
        return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    TNetworkStatusRec OnDisk() const {
        const std::string bytes = SideBytes();
        TNetworkStatusRec rec;
        EXPECT_EQ(bytes.size(), sizeof rec);
        std::memcpy(&rec, bytes.data(), std::min(bytes.size(), sizeof rec));
        return rec;
    }

    std::string data;
    std::string side;
    bool networkMode = true;
    std::vector<std::string> log;
};

TEST(NetworkStatusPath, TheExtensionOfTheFileNameBecomesTVS) {
    EXPECT_EQ(store::NetworkStatusPath("/home/a/tavlets.tvx"), "/home/a/tavlets.TVS");
    EXPECT_EQ(store::NetworkStatusPath("/home/a/my.list.tvx"), "/home/a/my.list.TVS");
    EXPECT_EQ(store::NetworkStatusPath("/home/a.b/plain"), "/home/a.b/plain.TVS");
}

TEST_F(NetworkStatusTest, TheFirstCheckCreatesAFreeRecordAndLetsTheEditGoAhead) {
    TNetworkStatus status = Make(files_);
    EXPECT_FALSE(status.CheckNetworkLock(data));
    EXPECT_TRUE(prompt_.Asked().empty());
    // Byte for byte: total 1, state 2, no stamp.
    EXPECT_EQ(SideBytes(), std::string("\x01\x00\x00\x00\x02\x00", 6) + std::string(8, '\0'));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Start: TvxGlobals.GetNetworkStatus", "Start: TvxGlobals.writeNetworkStatus",
                       "End: TvxGlobals.writeNetworkStatus", "End: TvxGlobals.GetNetworkStatus"}));

    // An edit that changed the file counts; one that did not, not.
    status.EndNetworkEdit(data, true);
    status.EndNetworkEdit(data, false);
    EXPECT_EQ(OnDisk().ChangeTotal, 2);
    EXPECT_EQ(OnDisk().State, store::NetworkStateFree);
}

TEST_F(NetworkStatusTest, AFreeFileIsReadButNotWrittenByTheCheck) {
    WriteSide(Bytes(41, store::NetworkStateFree, 45000.5));
    fake::FailingFileSystem counting(files_);
    TNetworkStatus status = Make(counting);
    EXPECT_FALSE(status.CheckNetworkLock(data));
    EXPECT_TRUE(counting.Writes().empty());
    EXPECT_EQ(status.Record(data).ChangeTotal, 41);
    status.EndNetworkEdit(data, true);
    const TNetworkStatusRec rec = OnDisk();
    EXPECT_EQ(rec.ChangeTotal, 42);
    EXPECT_EQ(rec.State, store::NetworkStateFree);
    EXPECT_EQ(rec.Stamp, 45000.5); // written only by a take-over
}

TEST_F(NetworkStatusTest, ALockedFileAsksTwiceAndTwoYesTakeItOver) {
    WriteSide(Bytes(7, store::NetworkStateLocked, 40000.0));
    TNetworkStatus status = Make(files_);
    prompt_.ScriptAnswer(PromptAnswer::Yes);
    prompt_.ScriptAnswer(PromptAnswer::Yes);
    const TDateTime before = Now();
    EXPECT_FALSE(status.CheckNetworkLock(data));
    const TDateTime after = Now();
    ASSERT_EQ(prompt_.Asked().size(), 2u);
    EXPECT_EQ(prompt_.Asked()[0].text,
              "The file containing tavlets is currently locked. Either the file is being edited\r\n"
              "by another user or the file was open when Tavlets or Windows crashed.\r\n\r\n"
              "Do you want to unlock the tavlets file?");
    EXPECT_EQ(prompt_.Asked()[1].text,
              "Are you sure you want to unlock the tavlets file? This is not\r\n"
              "recommended if it is currently being edited by another user.");
    for (const fake::PromptRecord& asked : prompt_.Asked()) {
        EXPECT_EQ(asked.caption, "Error");
        EXPECT_EQ(asked.buttons, PromptButtons::YesNo);
        EXPECT_EQ(asked.icon, PromptIcon::Warning);
    }
    // This program now holds the file.
    TNetworkStatusRec rec = OnDisk();
    EXPECT_EQ(rec.ChangeTotal, 7);
    EXPECT_EQ(rec.State, store::NetworkStateLocked);
    EXPECT_GE(rec.Stamp, before);
    EXPECT_LE(rec.Stamp, after);

    status.EndNetworkEdit(data, true);
    rec = OnDisk();
    EXPECT_EQ(rec.ChangeTotal, 8);
    EXPECT_EQ(rec.State, store::NetworkStateFree);
    EXPECT_TRUE(prompt_.AllAnswersUsed());
}

TEST_F(NetworkStatusTest, ANoToEitherQuestionStopsTheEditAndLeavesTheFileLocked) {
    for (const std::vector<PromptAnswer>& answers :
         {std::vector<PromptAnswer>{PromptAnswer::No},
          std::vector<PromptAnswer>{PromptAnswer::Yes, PromptAnswer::No}}) {
        const std::string locked = Bytes(3, store::NetworkStateLocked, 40000.0);
        WriteSide(locked);
        TNetworkStatus status = Make(files_);
        const std::size_t asked = prompt_.Asked().size();
        for (PromptAnswer a : answers) {
            prompt_.ScriptAnswer(a);
        }
        EXPECT_TRUE(status.CheckNetworkLock(data)) << answers.size();
        EXPECT_EQ(prompt_.Asked().size(), asked + answers.size());
        EXPECT_EQ(SideBytes(), locked);
    }
    EXPECT_TRUE(prompt_.AllAnswersUsed());
}

TEST_F(NetworkStatusTest, WithoutNetworkModeNothingIsReadOrWritten) {
    WriteSide(Bytes(3, store::NetworkStateLocked, 0));
    networkMode = false;
    TNetworkStatus status = Make(files_);
    EXPECT_FALSE(status.CheckNetworkLock(data)); // no question: the script is empty
    status.EndNetworkEdit(data, true);
    EXPECT_EQ(OnDisk().ChangeTotal, 3);
    EXPECT_EQ(OnDisk().State, store::NetworkStateLocked);
    EXPECT_TRUE(log.empty());
}

TEST_F(NetworkStatusTest, FailuresAreLoggedNotShownAndKeepTheRecordInMemory) {
    WriteSide(Bytes(12, store::NetworkStateFree, 0));
    fake::FailingFileSystem failing(files_);
    TNetworkStatus status = Make(failing);
    ASSERT_TRUE(status.ReadNetworkStatus(data));

    failing.FailAt(1, true);
    log.clear();
    EXPECT_FALSE(status.ReadNetworkStatus(data));
    EXPECT_EQ(status.Record(data).ChangeTotal, 12);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "Exception: TvxGlobals.GetNetworkStatus Input/output error (injected)");
    EXPECT_EQ(log[2], "End: TvxGlobals.GetNetworkStatus");

    log.clear();
    EXPECT_FALSE(status.CheckNetworkLock(data)); // the free record in memory decides
    status.EndNetworkEdit(data, true);
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Exception: TvxGlobals.WriteNetworkStatus Input/output error (injected)"),
              log.end());
    EXPECT_EQ(OnDisk().ChangeTotal, 12);
    EXPECT_TRUE(prompt_.Asked().empty());

    // A side file cut short is a read failure as well.
    failing.Heal();
    WriteSide("\x05\x00");
    log.clear();
    EXPECT_FALSE(status.ReadNetworkStatus(data));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[1].starts_with("Exception: TvxGlobals.GetNetworkStatus ")) << log[1];
    EXPECT_EQ(status.Record(data).ChangeTotal, 13); // the edit above counted in memory
    EXPECT_TRUE(prompt_.Asked().empty());
}

// The side file sits in a folder the users of a shared data file all write
// to: a link another user puts at its name is not written through (it would
// change a file of ours elsewhere) but replaced, nor is a pipe there waited on.
TEST_F(NetworkStatusTest, ALinkOrAPipeAtTheSideFilesNameIsNotWrittenThrough) {
    const std::string mine = PathOf("my own file");
    std::ofstream(mine, std::ios::binary) << "precious";
    std::filesystem::create_symlink(mine, side);
    TNetworkStatus status = Make(files_);
    status.EndNetworkEdit(data, true);
    std::ifstream in(mine, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(side));
    EXPECT_EQ(OnDisk().ChangeTotal, 2);

    std::filesystem::remove(side);
    ASSERT_EQ(::mkfifo(side.c_str(), 0666), 0);
    log.clear();
    EXPECT_FALSE(status.ReadNetworkStatus(data)); // at once, with the reason logged
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[1].find("not a file"), std::string::npos) << log[1];
    EXPECT_TRUE(prompt_.Asked().empty());
}

// A program killed, or the power lost, anywhere while it writes the record:
// the side file holds the old record or the new one, never a record cut
// short (which every other user would take for a damaged side file).
TEST_F(NetworkStatusTest, AWriteCutShortAnywhereLeavesTheOldRecordOrTheNew) {
    const std::string old = Bytes(41, store::NetworkStateLocked, 45000.5);
    const std::string now = Bytes(42, store::NetworkStateFree, 45000.5);
    WriteSide(old);
    fake::RecordingFileSystem recording(files_);
    TNetworkStatus status = Make(recording);
    ASSERT_TRUE(status.ReadNetworkStatus(data));
    recording.Track(side);
    recording.TrackEveryFile();
    status.EndNetworkEdit(data, true);
    ASSERT_EQ(SideBytes(), now);
    const std::vector<fake::CrashState> crashes = recording.EveryCrash();
    ASSERT_GT(crashes.size(), 2u);
    for (const fake::CrashState& crash : crashes) {
        SCOPED_TRACE(crash.what);
        fake::PutOnDisk(crash.files);
        const std::string left = SideBytes();
        EXPECT_TRUE(left == old || left == now);
        if (crash.complete) {
            EXPECT_EQ(left, now);
        }
    }
}

// Refuses every replace by a new file with one error, as a folder the user
// may not add files to, or a server refusing to rename over a file another
// machine has open, does.
class NoReplaceFs : public fake::ForwardingFileSystem {
public:
    NoReplaceFs(platform::FileSystem& inner, int code) : ForwardingFileSystem(inner), code_(code) {}
    bool WriteAllAtomic(const std::string&, const std::string&, platform::FileError& error,
                        platform::Readers) override {
        error = {code_, std::strerror(code_)};
        return false;
    }

private:
    int code_;
};

// Where the record cannot be replaced by a new file for want of a right or
// because the file is busy, it is written in place as before; a full disk
// leaves the old record as it is rather than empty it.
TEST_F(NetworkStatusTest, WhereNoNewFileMayTakeItsPlaceTheRecordIsWrittenInPlace) {
    const struct {
        int code;
        bool inPlace;
    } cases[] = {{EACCES, true}, {EPERM, true}, {EBUSY, true}, {ENOSPC, false}, {EIO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.code));
        WriteSide(Bytes(5, store::NetworkStateLocked, 0));
        NoReplaceFs refusing(files_, c.code);
        TNetworkStatus status = Make(refusing);
        ASSERT_TRUE(status.ReadNetworkStatus(data));
        log.clear();
        status.EndNetworkEdit(data, true);
        EXPECT_EQ(OnDisk().ChangeTotal, c.inPlace ? 6 : 5);
        EXPECT_EQ(OnDisk().State, c.inPlace ? store::NetworkStateFree : store::NetworkStateLocked);
        const bool logged = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.starts_with("Exception: TvxGlobals.WriteNetworkStatus ");
        });
        EXPECT_EQ(logged, !c.inPlace);
    }
    EXPECT_TRUE(prompt_.Asked().empty());
}

} // namespace
} // namespace tavlets::testing

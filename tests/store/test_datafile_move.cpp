// Moving a data file to another folder: whole or not at all, never while
// another program holds it, and the original goes only after its copy was
// read back.

#include "StoreTestSupport.h"

#include "platform/fake/FailingFileSystem.h"
#include "platform/fake/RecordingFileSystem.h"
#include "store/DataFileMove.h"
#include "store/TDataFile.h"

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class Move : public StoreTest {
protected:
    std::string Source() {
        const std::string path = PathOf("tavlets.tvx");
        TDataFile file(files_, prompt_, path, false);
        EXPECT_TRUE(file.CreateEmpty());
        EXPECT_EQ(file.SaveTavlet(-1, Head("sig"), "Best regards", ""), 0);
        return path;
    }
};

} // namespace

TEST_F(Move, TheFileGoesWholeToItsNewPlace) {
    const std::string source = Source();
    const Bytes bytes = ReadFileBytes(source);
    std::filesystem::create_directories(PathOf("new"));
    const std::string target = PathOf("new/tavlets.tvx");
    ASSERT_TRUE(MoveDataFile(files_, prompt_, source, target));
    EXPECT_FALSE(files_.Exists(source));
    EXPECT_EQ(ReadFileBytes(target), bytes);
    EXPECT_EQ(FileSizeOf(files_, target), std::int64_t(bytes.size()));
    EXPECT_EQ(FileSizeOf(files_, source), -1);
    EXPECT_TRUE(prompt_.Asked().empty());

    // The same file under another spelling, or through a linked folder, is
    // left where it is (its copy would overwrite it, and the removal take it).
    std::filesystem::create_directory_symlink(PathOf("new"), PathOf("link"));
    for (const std::string& same : {PathOf("new/../new/tavlets.tvx"), PathOf("link/tavlets.tvx")}) {
        EXPECT_TRUE(MoveDataFile(files_, prompt_, target, same)) << same;
        EXPECT_EQ(ReadFileBytes(target), bytes) << same;
    }
    // On Linux another case is another file.
    EXPECT_TRUE(MoveDataFile(files_, prompt_, target, PathOf("new/TAVLETS.tvx")));
    EXPECT_FALSE(files_.Exists(target));
    EXPECT_EQ(ReadFileBytes(PathOf("new/TAVLETS.tvx")), bytes);
}

TEST_F(Move, AnExistingTargetIsReplacedOnlyWhenTheUserSaysSo) {
    const std::string source = Source();
    const Bytes bytes = ReadFileBytes(source);
    const std::string target = PathOf("other.tvx");
    WriteFileBytes(target, "older");
    prompt_.ScriptAnswer(PromptAnswer::No);
    EXPECT_FALSE(MoveDataFile(files_, prompt_, source, target));
    EXPECT_EQ(prompt_.Asked()[0].text, "The file " + target + " already exists. Overwrite it?");
    EXPECT_EQ(ReadFileBytes(target), "older");
    EXPECT_EQ(ReadFileBytes(source), bytes);

    prompt_.ScriptAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(MoveDataFile(files_, prompt_, source, target));
    EXPECT_EQ(ReadFileBytes(target), bytes);
    EXPECT_FALSE(files_.Exists(source));
}

TEST_F(Move, AFileAnotherProgramHoldsIsNotMoved) {
    const std::string source = Source();
    const Bytes bytes = ReadFileBytes(source);
    HeldByAnotherProcess other(source, dfm::Read);
    ASSERT_TRUE(other.Held());
    const std::string target = PathOf("elsewhere.tvx");
    EXPECT_FALSE(MoveDataFile(files_, prompt_, source, target));
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].caption, "Tavlets: Move a file");
    EXPECT_NE(prompt_.Asked()[0].text.find("being used by another process"), std::string::npos)
        << prompt_.Asked()[0].text;
    EXPECT_FALSE(files_.Exists(target));
    other.Release();
    EXPECT_EQ(ReadFileBytes(source), bytes);
}

// A drive failing at any step, once or for good: the data is always in one
// whole file, the original where it was unless the copy is whole.
TEST_F(Move, AFailingDriveNeverLosesTheFile) {
    const std::string source = Source();
    const Bytes bytes = ReadFileBytes(source);
    const std::string target = PathOf("moved.tvx");
    int operations = 0;
    {
        fake::FailingFileSystem counting(files_);
        ASSERT_TRUE(MoveDataFile(counting, prompt_, source, target));
        operations = counting.Operations();
        ASSERT_GT(operations, 4);
    }
    for (const bool sticky : {false, true}) {
        for (int failing = 1; failing <= operations; ++failing) {
            SCOPED_TRACE("operation " + std::to_string(failing) +
                         (sticky ? " fails for good" : " fails once"));
            std::filesystem::remove(target);
            WriteFileBytes(source, bytes);
            fake::FailingFileSystem drive(files_);
            drive.FailAt(failing, sticky);
            const bool moved = MoveDataFile(drive, prompt_, source, target);
            drive.Heal();
            if (moved) {
                EXPECT_FALSE(files_.Exists(source));
                EXPECT_EQ(ReadFileBytes(target), bytes);
            } else {
                EXPECT_EQ(ReadFileBytes(source), bytes);
            }
        }
    }
}

TEST(OpenFiles, AreFoundWithoutRegardToCase) {
    EXPECT_TRUE(IsFileOpen({"/home/ann/One.tvx", "/home/ann/two.tvx"}, "/home/ann/one.TVX"));
    EXPECT_FALSE(IsFileOpen({"/home/ann/One.tvx"}, "/home/ann/three.tvx"));
}

// A move stopped after any of its file operations, by a kill or a power loss:
// the settings (switched over between the copy and the removal) name a file
// that is there, opens, and holds every tavlet.
TEST_F(Move, AMoveCutShortAnywhereLeavesTheSettingsNamingAWholeFile) {
    const std::string source = Source();
    {
        TDataFile file(files_, prompt_, source, true);
        ASSERT_EQ(file.SaveTavlet(-1, Head("addr"), std::string(6000, 'a'), ""), 1);
    }
    const std::string settings = PathOf("settings.ini");
    WriteFileBytes(settings, source);
    std::filesystem::create_directories(PathOf("new"));
    const std::string target = PathOf("new/tavlets.tvx");
    const auto tavlets = [&](const std::string& path) {
        TDataFile file(files_, prompt_, path, true);
        std::string seen = file.Status() == dfsReady ? "" : "<cannot open>";
        for (int i = 0; i < file.Rows().Count(); ++i) {
            seen += file.Rows().Get(i).Name.Str() + "=" +
                    std::to_string(file.Rows().Get(i).Replacement().size()) + " ";
        }
        return seen;
    };
    const std::string all = tavlets(source);
    ASSERT_EQ(all, "sig=12 addr=6000 ");

    fake::RecordingFileSystem recording(files_);
    recording.TrackEveryFile();
    recording.Track(settings);
    bool switched = false;
    ASSERT_TRUE(MoveDataFile(recording, prompt_, source, target, [&] {
        platform::FileError error;
        switched = recording.WriteAllAtomic(settings, target, error);
        return switched;
    }));
    ASSERT_TRUE(switched);
    for (const fake::CrashState& crash : recording.EveryCrash()) {
        SCOPED_TRACE(crash.what);
        fake::PutOnDisk(crash.files);
        const std::string named = ReadFileBytes(settings);
        ASSERT_TRUE(named == source || named == target) << named;
        EXPECT_EQ(tavlets(named), all);
        if (crash.complete) {
            EXPECT_EQ(named, target);
            EXPECT_FALSE(files_.Exists(source));
        }
    }
}

// A switch of the settings that fails keeps the original in use and drops
// the copy.
TEST_F(Move, ASwitchThatFailsKeepsTheOriginal) {
    const std::string source = Source();
    const Bytes bytes = ReadFileBytes(source);
    const std::string target = PathOf("moved.tvx");
    EXPECT_FALSE(MoveDataFile(files_, prompt_, source, target, [] { return false; }));
    EXPECT_EQ(ReadFileBytes(source), bytes);
    EXPECT_FALSE(files_.Exists(target));
}

// Backup generations of data files, and putting one back.

#include "StoreTestSupport.h"

#include "platform/fake/FailingFileSystem.h"
#include "platform/fake/RecordingFileSystem.h"
#include "store/BackupName.h"
#include "store/TBackup.h"
#include "store/TDataFile.h"
#include "store/TRollbackJournal.h"

#include <map>
#include <set>
#include <sys/stat.h>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class Backup : public StoreTest {
protected:
    BackupSettings Settings(int count = 3) {
        BackupSettings s;
        s.count = count;
        s.folder = "backups";
        s.waitFileMs = 200;
        return s;
    }
    std::string Data(const std::string& bytes = "data bytes") {
        const std::string path = PathOf("tavlets3.tvx");
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string Generation(int n) {
        return PathOf("backups/tavlets3_bak00" + std::to_string(n) + ".~tvx");
    }
    std::string Read(const std::string& path) {
        return files_.Exists(path) ? ReadFileBytes(path) : std::string("<none>");
    }
};

// Stops the run once asked Step a given number of times.
class ClickAfter : public BackupProgress {
public:
    explicit ClickAfter(int clicks) : left_(clicks) {}
    void Step(const std::string& name) override {
        steps.push_back(name);
        --left_;
    }
    bool StopAsked() override { return left_ <= 0; }
    std::vector<std::string> steps;

private:
    int left_;
};

} // namespace

TEST(BackupNames, FromThePattern) {
    struct Case {
        const char* file;
        int generation;
        const char* pattern;
        const char* name;
    };
    const Case cases[] = {
        {"tavlets3.tvx", 0, "_bak###.~tvx", "tavlets3_bak000.~tvx"},
        {"tavlets3.tvx", 9, "_bak###.~tvx", "tavlets3_bak009.~tvx"},
        {"tavlets3.tvx", 1234, "_bak###.~tvx", "tavlets3_bak1234.~tvx"},
        {"tavlets3.tvx", 0, "_old.~tvx", "tavlets3_old0.~tvx"},
        {"tavlets3.tvx", 1, "_old.~tvx", "tavlets3_old1.~tvx"},
        {"tavlets3.tvx", 0, "", "tavlets3.000"},
        {"tavlets3.tvx", 1, "", "tavlets3.001"},
        {"tavlets3.tvx", 12, "_b#.~tvx", "tavlets3_b12.~tvx"},
        {"tavlets3.tvx", 2, "_#x#.bak", "tavlets3_02x.bak"}, // every "#" counts
        {"Mine.TVX", 3, "_bak###.~tvx", "Mine_bak003.~tvx"},
        {"notes.txt", 0, "_bak###.~tvx", "notes.txt"},
        // No '#' and no '.': the number goes at the end, or every generation
        // would have one name.
        {"a.tvx", 4, "_old", "a_old4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackupName(c.file, c.generation, c.pattern), c.name) << c.pattern;
    }
    EXPECT_EQ(BackupExtension("_bak###.~tvx"), ".~tvx");
    EXPECT_EQ(BackupExtension("_bak"), ".tvx");
    EXPECT_EQ(BackupStem("_bak###.~tvx"), "_bak");
}

TEST_F(Backup, FolderIsRelativeToTheDataFileOrItsOwn) {
    BackupSettings s = Settings();
    TBackup relative(files_, prompt_, s);
    EXPECT_EQ(relative.FolderFor("/home/ann/data/t.tvx"), "/home/ann/data/backups/");
    s.folder = "../keep/./old";
    EXPECT_EQ(TBackup(files_, prompt_, s).FolderFor("/home/ann/data/t.tvx"), "/home/ann/keep/old/");
    s.folder = "/srv/copies";
    EXPECT_EQ(TBackup(files_, prompt_, s).FolderFor("/home/ann/data/t.tvx"), "/srv/copies/");
    s.useFolder = false;
    EXPECT_EQ(TBackup(files_, prompt_, s).FolderFor("/home/ann/data/t.tvx"), "/home/ann/data/");
}

// Count 3 with generations 0 and 1: nothing is dropped, 1 becomes 2, 0
// becomes 1, the file becomes 0; the next backup drops the oldest.
TEST_F(Backup, RotatesTheGenerations) {
    const std::string path = Data("now");
    std::filesystem::create_directories(PathOf("backups"));
    WriteFileBytes(Generation(0), "g0");
    WriteFileBytes(Generation(1), "g1");
    TBackup backup(files_, prompt_, Settings());
    ASSERT_TRUE(backup.BackupFile(path, false));
    EXPECT_EQ(Read(Generation(0)), "now");
    EXPECT_EQ(Read(Generation(1)), "g0");
    EXPECT_EQ(Read(Generation(2)), "g1");

    WriteFileBytes(path, "later");
    ASSERT_TRUE(backup.BackupFile(path, false));
    EXPECT_EQ(Read(Generation(0)), "later");
    EXPECT_EQ(Read(Generation(1)), "now");
    EXPECT_EQ(Read(Generation(2)), "g0");
    EXPECT_FALSE(files_.Exists(Generation(3)));
    EXPECT_TRUE(prompt_.Asked().empty());
}

// The copies of a data file are open to no more users than the file is,
// whatever the umask: a private file gives private backups, and a file put
// back keeps the permissions of the one it replaces.
TEST_F(Backup, CopiesAreOpenToWhomTheDataFileIs) {
    namespace fs = std::filesystem;
    const auto modeOf = [](const std::string& path) {
        return fs::status(path).permissions() & fs::perms::all;
    };
    const mode_t umaskWas = ::umask(022);
    const std::string path = Data("private tavlets");
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::group_write}) {
        fs::permissions(path, mode);
        TBackup backup(files_, prompt_, Settings());
        ASSERT_TRUE(backup.BackupFile(path, false));
        EXPECT_EQ(modeOf(Generation(0)), mode);
    }
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    const std::string copy = PathOf("copy.~tvx");
    ASSERT_TRUE(TDataFile(files_, prompt_, copy, false).CreateEmpty());
    fs::permissions(copy, fs::perms::all);
    ASSERT_TRUE(RestoreDataFile(files_, prompt_, path, copy));
    EXPECT_EQ(modeOf(path), fs::perms::owner_read | fs::perms::owner_write);
    ::umask(umaskWas);
}

// At start an unchanged file (same size and time as generation 0) is not
// backed up again; the Backup command always backs up.
TEST_F(Backup, AnUnchangedFileIsSkippedAtStartOnly) {
    const std::string path = Data("same");
    TBackup backup(files_, prompt_, Settings());
    backup.BackupAll({path}, true);
    ASSERT_EQ(Read(Generation(0)), "same");
    EXPECT_EQ(files_.ModTime(Generation(0)), files_.ModTime(path));
    backup.BackupAll({path}, true);
    EXPECT_FALSE(files_.Exists(Generation(1)));
    backup.BackupAll({path}, false);
    EXPECT_EQ(Read(Generation(1)), "same");
    // Changed, it is backed up at start too.
    WriteFileBytes(path, "changed");
    backup.BackupAll({path}, true);
    EXPECT_EQ(Read(Generation(0)), "changed");
}

// A data file whose name lacks ".tvx", backed up into its own folder, would be
// its own generation 0: refused, and No stops the run with nothing touched.
TEST_F(Backup, ACopyOntoItselfIsRefused) {
    const std::string path = PathOf("notes.dat");
    WriteFileBytes(path, "keep me");
    BackupSettings s = Settings();
    s.useFolder = false;
    TBackup backup(files_, prompt_, s);
    prompt_.ScriptAnswer(PromptAnswer::No);
    backup.BackupFile(path, false);
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].caption, "Tavlets: Backup");
    EXPECT_EQ(prompt_.Asked()[0].text.rfind("The file cannot be copied onto itself. Could not "
                                            "backup from this file:\r\n    \"" +
                                                path + "\"",
                                            0),
              0u)
        << prompt_.Asked()[0].text;
    EXPECT_TRUE(backup.Stopped());
    EXPECT_EQ(Read(path), "keep me");
}

// A file another program holds longer than the wait is skipped without a
// word when the editor opens or closes.
TEST_F(Backup, AFileHeldByAnotherProgramIsSkippedSilently) {
    const std::string path = Data();
    HeldByAnotherProcess other(path, dfm::Exclusive);
    ASSERT_TRUE(other.Held());
    TBackup backup(files_, prompt_, Settings());
    EXPECT_FALSE(backup.BackupOne(path));
    EXPECT_TRUE(prompt_.Asked().empty());
    EXPECT_FALSE(files_.Exists(Generation(0)));
    other.Release();
    EXPECT_TRUE(backup.BackupOne(path));
    EXPECT_EQ(Read(Generation(0)), "data bytes");
}

// A click on the window stops the run after the current step: the files
// after it are not backed up.
TEST_F(Backup, AClickStopsTheRunAfterTheCurrentStep) {
    const std::string first = Data("first");
    const std::string second = PathOf("second.tvx");
    WriteFileBytes(second, "second");
    TBackup backup(files_, prompt_, Settings());
    ClickAfter click(1);
    backup.SetProgress(&click);
    backup.BackupAll({first, second}, false);
    EXPECT_TRUE(backup.Stopped());
    EXPECT_EQ(Read(Generation(0)), "first");
    EXPECT_FALSE(files_.Exists(PathOf("backups/second_bak000.~tvx")));
}

// A drive that fails at any step of a backup, once or for good: no older
// generation is lost (only the oldest goes, as it always does), and the data
// file is as it was.
TEST_F(Backup, AFailingDriveLosesNoOlderGeneration) {
    int operations = 0;
    {
        const std::string path = Data("now");
        std::filesystem::create_directories(PathOf("backups"));
        WriteFileBytes(Generation(0), "g0");
        WriteFileBytes(Generation(1), "g1");
        fake::FailingFileSystem counting(files_);
        TBackup backup(counting, prompt_, Settings(4));
        const int start = counting.Operations();
        ASSERT_TRUE(backup.BackupFile(path, false));
        operations = counting.Operations() - start;
        ASSERT_GT(operations, 5);
    }
    for (const bool sticky : {false, true}) {
        for (int failing = 1; failing <= operations; ++failing) {
            SCOPED_TRACE("operation " + std::to_string(failing) +
                         (sticky ? " fails for good" : " fails once"));
            std::filesystem::remove_all(PathOf("backups"));
            std::filesystem::create_directories(PathOf("backups"));
            const std::string path = Data("now");
            WriteFileBytes(Generation(0), "g0");
            WriteFileBytes(Generation(1), "g1");
            fake::FailingFileSystem drive(files_);
            TBackup backup(drive, prompt_, Settings(4));
            backup.SetSilent(true);
            drive.FailAt(failing, sticky);
            backup.BackupFile(path, false);
            drive.Heal();
            std::multiset<std::string> kept;
            for (int n = 0; n < 4; ++n) {
                kept.insert(Read(Generation(n)));
            }
            EXPECT_EQ(kept.count("g0"), 1u);
            EXPECT_EQ(kept.count("g1"), 1u);
            EXPECT_LE(kept.count("now"), 1u);
            if (!sticky) {
                EXPECT_FALSE(files_.Exists(Generation(0) + ".copying"));
            }
            EXPECT_EQ(Read(path), "now");
            EXPECT_TRUE(prompt_.Asked().empty());
        }
    }
}

// A change another program did not finish is put back before the copy: the
// backup is the file as it was, never half of a change.
TEST_F(Backup, APendingChangeIsPutBackBeforeTheCopy) {
    const std::string path = PathOf("tavlets3.tvx");
    {
        TDataFile file(files_, prompt_, path, false);
        ASSERT_TRUE(file.CreateEmpty());
        ASSERT_EQ(file.SaveTavlet(-1, Head("sig"), "Best regards", ""), 0);
    }
    const Bytes before = ReadFileBytes(path);
    fake::RecordingFileSystem recording(files_);
    recording.Track(path);
    recording.Track(JournalPathOf(path));
    {
        TDataFile file(recording, prompt_, path, true);
        file.SaveTavlet(0, Head("sig"), std::string(5000, 'n'), "");
    }
    // Stopped with the journal made and the file half written.
    std::size_t stop = 0;
    for (std::size_t i = 0; i < recording.Ops().size(); ++i) {
        if (recording.Ops()[i].kind == fake::FileOp::Write && recording.Ops()[i].path == path) {
            stop = i + 1;
            break;
        }
    }
    ASSERT_GT(stop, 0u);
    const fake::FileStates crashed = recording.AfterKill(stop);
    WriteFileBytes(path, *crashed.at(path));
    WriteFileBytes(JournalPathOf(path), *crashed.at(JournalPathOf(path)));
    ASSERT_NE(ReadFileBytes(path), before);

    TBackup backup(files_, prompt_, Settings());
    ASSERT_TRUE(backup.BackupFile(path, false));
    EXPECT_EQ(Read(Generation(0)), before);
    EXPECT_FALSE(files_.Exists(JournalPathOf(path)));
}

TEST_F(Backup, RestorePutsTheBackupInPlaceOrAsksAgain) {
    const std::string path = Data("current");
    const std::string copy = PathOf("copy.~tvx");
    ASSERT_TRUE(TDataFile(files_, prompt_, copy, false).CreateEmpty());
    const std::string backupBytes = ReadFileBytes(copy);
    // A journal the old file left would only damage the backup put in its place.
    WriteFileBytes(JournalPathOf(path), "an unfinished change of the old file");
    ASSERT_TRUE(RestoreDataFile(files_, prompt_, path, copy));
    EXPECT_EQ(Read(path), backupBytes);
    EXPECT_FALSE(files_.Exists(path + ".restoring"));
    EXPECT_FALSE(files_.Exists(JournalPathOf(path)));
    EXPECT_TRUE(prompt_.Asked().empty());

    // A backup that cannot be read: asked to try again; No gives up.
    prompt_.ScriptAnswer(PromptAnswer::No);
    EXPECT_FALSE(RestoreDataFile(files_, prompt_, path, PathOf("gone.~tvx")));
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(
        prompt_.Asked()[0].text.rfind("Could not restore the file:\r\n    \"" + path + "\"", 0),
        0u);
    EXPECT_EQ(Read(path), backupBytes);
}

// A file chosen as the backup that is not a sound data file never takes the
// place of the data file: a wrong, empty, cut-short or damaged file is
// refused with its reason; a folder or a pipe cannot be read and is asked
// about again.
TEST_F(Backup, RestoreKeepsTheDataFileWhenTheBackupIsNotASoundDataFile) {
    const std::string sound = PathOf("sound.~tvx");
    ASSERT_TRUE(TDataFile(files_, prompt_, sound, false).CreateEmpty());
    const std::string soundBytes = ReadFileBytes(sound);
    std::string noise(4096, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = char((i * 2654435761u) >> 13);
    }
    struct Case {
        const char* what;
        std::string bytes;  // of the chosen file; "<folder>" and "<fifo>" make one
        const char* reason; // in the message; "" when asked to try again
    } cases[] = {
        {"empty", "", "it is not a Tavlets data file"},
        {"cut short", soundBytes.substr(0, soundBytes.size() / 2), "it is "},
        {"the first bytes only", soundBytes.substr(0, 3), "it is not a Tavlets data file"},
        {"binary noise", noise, "it is not a Tavlets data file"},
        {"a text file", "Dear Sir,\r\nthis is a letter.\r\n", "it is not a Tavlets data file"},
        {"a folder", "<folder>", ""},
        {"a pipe", "<fifo>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Data("the data file as it was");
        const std::string chosen = PathOf("chosen.~tvx");
        std::filesystem::remove_all(chosen);
        if (c.bytes == "<folder>") {
            std::filesystem::create_directory(chosen);
        } else if (c.bytes == "<fifo>") {
            ASSERT_EQ(::mkfifo(chosen.c_str(), 0600), 0);
        } else {
            WriteFileBytes(chosen, c.bytes);
        }
        fake::ScriptedPrompt prompt;
        if (!*c.reason) {
            prompt.ScriptAnswer(PromptAnswer::No);
        }
        EXPECT_FALSE(RestoreDataFile(files_, prompt, path, chosen));
        EXPECT_EQ(Read(path), "the data file as it was");
        EXPECT_FALSE(files_.Exists(path + ".restoring"));
        ASSERT_EQ(prompt.Asked().size(), 1u);
        const std::string& text = prompt.Asked()[0].text;
        if (*c.reason) {
            EXPECT_NE(text.find("was not restored, as " + std::string(c.reason)), std::string::npos)
                << text;
            EXPECT_NE(text.find("\"" + path + "\" was not changed"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.rfind("Could not restore the file:", 0), 0u) << text;
        }
    }
}

namespace {

// Each tavlet of a data file by name with its text, as a new open finds it
// (a journal beside the file is put back first); "<damaged>" when it cannot
// be read as a sound file.
std::map<std::string, std::string> TavletsIn(platform::FileSystem& files, UserPrompt& prompt,
                                             const std::string& path) {
    TDataFile file(files, prompt, path, true);
    if (file.Status() != dfsReady || !file.LoadProblems().empty()) {
        return {{"<damaged>", file.LastError()}};
    }
    std::map<std::string, std::string> seen;
    for (int i = 0; i < file.Rows().Count(); ++i) {
        const TMemRec& row = file.Rows().Get(i);
        seen[row.Name.Str()] = std::string(row.Replacement());
    }
    return seen;
}

} // namespace

// A backup stopped after any of its file operations, by a kill or a power
// loss: the data file is untouched and every older generation is whole under
// some generation's name.
TEST_F(Backup, ABackupCutShortAnywhereKeepsTheFileAndTheOlderGenerations) {
    const std::string path = PathOf("tavlets3.tvx");
    {
        TDataFile file(files_, prompt_, path, false);
        ASSERT_TRUE(file.CreateEmpty());
        ASSERT_EQ(file.SaveTavlet(-1, Head("sig"), std::string(9000, 's'), ""), 0);
    }
    const Bytes data = ReadFileBytes(path);
    std::filesystem::create_directories(PathOf("backups"));
    WriteFileBytes(Generation(0), "generation zero");
    WriteFileBytes(Generation(1), "generation one");

    fake::RecordingFileSystem recording(files_);
    recording.TrackEveryFile();
    TBackup backup(recording, prompt_, Settings());
    ASSERT_TRUE(backup.BackupFile(path, false));
    ASSERT_GT(recording.Ops().size(), 5u);

    int states = 0;
    for (const fake::CrashState& crash : recording.EveryCrash()) {
        SCOPED_TRACE(crash.what);
        fake::PutOnDisk(crash.files);
        ++states;
        EXPECT_EQ(ReadFileBytes(path), data);
        std::multiset<std::string> kept;
        for (int n = 0; n < 3; ++n) {
            kept.insert(Read(Generation(n)));
        }
        EXPECT_EQ(kept.count("generation zero"), 1u);
        EXPECT_EQ(kept.count("generation one"), 1u);
        for (const std::string& g : kept) {
            EXPECT_TRUE(g == "generation zero" || g == "generation one" || g == data ||
                        g == "<none>");
        }
        if (crash.complete) {
            EXPECT_EQ(Read(Generation(0)), data);
            EXPECT_EQ(Read(Generation(1)), "generation zero");
            EXPECT_EQ(Read(Generation(2)), "generation one");
        }
    }
    RecordProperty("states", states);
}

// A restore stopped after any of its file operations, over a file whose last
// change was itself cut short: the path opens as the old file (its change
// put back) or as the backup, never as a mix and never missing.
TEST_F(Backup, ARestoreCutShortAnywhereLeavesTheOldFileOrTheBackup) {
    const std::string path = PathOf("tavlets3.tvx");
    const std::string copy = PathOf("copy.~tvx");
    {
        TDataFile file(files_, prompt_, copy, false);
        ASSERT_TRUE(file.CreateEmpty());
        ASSERT_EQ(file.SaveTavlet(-1, Head("bak"), "from the backup", ""), 0);
    }
    {
        TDataFile file(files_, prompt_, path, false);
        ASSERT_TRUE(file.CreateEmpty());
        ASSERT_EQ(file.SaveTavlet(-1, Head("sig"), "Best regards", ""), 0);
        ASSERT_EQ(file.SaveTavlet(-1, Head("tel"), "555 0100", ""), 1);
    }
    const auto old = TavletsIn(files_, prompt_, path);
    const auto restored = TavletsIn(files_, prompt_, copy);

    // The old file's last change stopped with the file half written.
    fake::RecordingFileSystem change(files_);
    change.Track(path);
    change.Track(JournalPathOf(path));
    {
        TDataFile file(change, prompt_, path, true);
        file.SaveTavlet(0, Head("sig"), std::string(7000, 'n'), "");
    }
    std::size_t stop = 0;
    for (std::size_t i = 0; i < change.Ops().size() && stop == 0; ++i) {
        if (change.Ops()[i].kind == fake::FileOp::Write && change.Ops()[i].path == path) {
            stop = i + 1;
        }
    }
    ASSERT_GT(stop, 0u);
    fake::PutOnDisk(change.AfterKill(stop));
    ASSERT_TRUE(files_.Exists(JournalPathOf(path)));

    fake::RecordingFileSystem recording(files_);
    recording.TrackEveryFile();
    recording.Track(path);
    recording.Track(JournalPathOf(path));
    ASSERT_TRUE(RestoreDataFile(recording, prompt_, path, copy));
    ASSERT_GT(recording.Ops().size(), 5u);

    int states = 0;
    for (const fake::CrashState& crash : recording.EveryCrash()) {
        SCOPED_TRACE(crash.what);
        fake::PutOnDisk(crash.files);
        ++states;
        const auto seen = TavletsIn(files_, prompt_, path);
        EXPECT_TRUE(seen == old || seen == restored) << seen.begin()->first;
        if (crash.complete) {
            EXPECT_EQ(seen, restored);
        }
    }
    RecordProperty("states", states);
}

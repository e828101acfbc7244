/*
 * Tests PosixFileSystem inside a fresh temporary folder for each test. The tests cover
 * Windows-style share modes between open handles, both within one process and across a fork; reads
 * and writes past the end of a file; whole-file atomic writes; and refusal of pipes, devices and
 * links where a regular file is being created. They also check private scratch folders, copies
 * that keep the source's mode and survive a kill at any moment, and the FailingFileSystem wrapper
 * that fails a chosen operation.
 */
#include "platform/fake/FailingFileSystem.h"
#include "platform/posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tavlets::platform;
namespace fs = std::filesystem;

namespace {

// Each test gets a folder named by process id and test name, so concurrent runs and separate tests
// never share files. SetUp creates data.tvx holding the 7 bytes "content", and TearDown removes
// the whole folder.
class PosixFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tavlets-fs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        path_ = (dir_ / "data.tvx").string();
        FileError error;
        auto file = files_.Create(path_, 0x12, error);
        // An ASSERT inside SetUp stops the test before its body runs when the file cannot be
        // created.
        ASSERT_TRUE(file) << error.message;
        file->WriteAt(0, "content", 7);
    }
    void TearDown() override { fs::remove_all(dir_); }

    PosixFileSystem files_;
    fs::path dir_;
    std::string path_;
};

} // namespace

// Two opens of one file, as Windows decides them: the second is refused when
// either denies an access right the other uses.
TEST_F(PosixFiles, ShareModesRefuseWhereWindowsWould) {
    struct Case {
        unsigned first, second;
        bool allowed;
    };
    // Each row opens the file twice, in order, with the first handle still held. allowed is
    // whether the second open succeeds.
    const Case cases[] = {
        {64, 64, true},  {64, 66, true},  {66, 66, true},  {34, 64, true},
        {64, 0, false},  {0, 64, false},  {18, 64, false}, {64, 18, false},
        {34, 66, false}, {34, 34, false}, {66, 34, false}, {0, 0, false},
        {18, 18, false}, {66, 64, true},  {64, 34, true},  {0x20, 64, true},
    };
    for (const Case& c : cases) {
        FileError error;
        auto first = files_.Open(path_, c.first, error);
        ASSERT_TRUE(first) << c.first << ": " << error.message;
        auto second = files_.Open(path_, c.second, error);
        EXPECT_EQ(bool(second), c.allowed) << c.first << " then " << c.second;
        // Only refused opens are checked for their code, and each must report
        // ErrorSharingViolation.
        if (!c.allowed) {
            EXPECT_EQ(error.code, ErrorSharingViolation);
        }
        // Both handles are closed before the re-open with 18 checks that no sharing lock outlives
        // its handles. For example, after {18, 18} refused its second open, a fresh open with 18
        // must still succeed.
        second.reset();
        first.reset();
        // Closing releases everything.
        auto again = files_.Open(path_, 18, error);
        EXPECT_TRUE(again) << "after " << c.first << "/" << c.second;
    }
}

// Create on a file another handle holds is refused, and the file is not emptied first: it still
// reads "content".
TEST_F(PosixFiles, CreateOnAFileHeldElsewhereKeepsItsContents) {
    FileError error;
    auto holder = files_.Open(path_, 64, error);
    ASSERT_TRUE(holder);
    EXPECT_FALSE(files_.Create(path_, 17, error));
    EXPECT_EQ(error.code, ErrorSharingViolation);
    EXPECT_EQ(files_.ReadAll(path_, error).value_or(""), "content");
}

TEST_F(PosixFiles, AnotherProcessGetsTheSharingViolation) {
    FileError error;
    auto holder = files_.Open(path_, 18, error);
    ASSERT_TRUE(holder);
    // The child builds its own PosixFileSystem, so the refusal must come from state visible across
    // processes. It calls _exit, which skips atexit handlers and stdio flushing inherited from the
    // test runner, and its exit status reports the result.
    const pid_t child = ::fork();
    if (child == 0) {
        PosixFileSystem childFiles;
        FileError childError;
        auto file = childFiles.Open(path_, 64, childError);
        ::_exit(!file && childError.code == ErrorSharingViolation ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(PosixFiles, ReadsWritesAndSizes) {
    FileError error;
    auto file = files_.Open(path_, 66, error);
    ASSERT_TRUE(file);
    // Writing "xy" at offset 10 into the 7-byte file grows it to 12 bytes. Offsets 7 to 9 read
    // back as zero bytes, so ReadAt(5, ..., 16) stops at the end after 7 bytes: "nt", three zeros,
    // then "xy".
    file->WriteAt(10, "xy", 2);
    EXPECT_EQ(file->Size(), 12u);
    char buffer[16] = {};
    EXPECT_EQ(file->ReadAt(5, buffer, 16), 7u); // cut at the end
    EXPECT_EQ(std::string(buffer, 7), std::string("nt\0\0\0xy", 7));
    // A failed open puts the errno value in error.code and also fills in a message.
    EXPECT_FALSE(files_.Open((dir_ / "missing").string(), 0, error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(error.message.empty());
}

TEST_F(PosixFiles, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    FileError error;
    const std::string target = (dir_ / "Tavlets.ini").string();
    // The second write replaces the file whole, leaving nothing of "[a]". The directory count then
    // shows no temporary file was left beside it. Writing into a folder that does not exist fails.
    ASSERT_TRUE(files_.WriteAllAtomic(target, "[a]\nx=1\n", error));
    ASSERT_TRUE(files_.WriteAllAtomic(target, "[b]\n", error));
    EXPECT_EQ(files_.ReadAll(target, error).value_or(""), "[b]\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) {
        ++entries;
    }
    EXPECT_EQ(entries, 2); // data.tvx and Tavlets.ini
    EXPECT_FALSE(files_.WriteAllAtomic((dir_ / "no" / "such.ini").string(), "x", error));
}

namespace {

// Runs check in a child process and says whether it returned true within the
// time: a read that waits for a pipe's writer or eats a device without end
// never returns.
bool ReturnsTrueInTime(const std::function<bool()>& check) {
    // The check runs in a child so a blocking call cannot hang the test. The parent polls with
    // WNOHANG up to 500 times at 20 ms, about 10 s in all, then kills and reaps the child and
    // counts the run as failed.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

} // namespace

// A fifo with no writer, a link to /dev/zero and /dev/null must each be refused by ReadAll, Open
// and Create without blocking. Create through the link fails with ELOOP because the link is not
// followed; the other refusals give EINVAL with "not a file" in the message.
TEST_F(PosixFiles, APipeOrADeviceWhereAFileIsExpectedIsRefusedAtOnce) {
    const std::string fifo = (dir_ / "fifo.ini").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = (dir_ / "zero.tvx").string();
    fs::create_symlink("/dev/zero", zero);
    for (const std::string& path : {fifo, zero, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(ReturnsTrueInTime([&] {
            PosixFileSystem files;
            FileError read, open, create;
            const bool refused = !files.ReadAll(path, read) && !files.Open(path, 0x40, open) &&
                                 !files.Create(path, 0x12, create);
            // A link is not even followed to be emptied.
            const int createCode = path == zero ? ELOOP : EINVAL;
            return refused && read.code == EINVAL && open.code == EINVAL &&
                   create.code == createCode &&
                   read.message.find("not a file") != std::string::npos;
        }));
    }
    // A folder and a link to a file are still what they were.
    FileError error;
    // A folder is still refused with EISDIR, while a link to a regular file is read through
    // normally.
    EXPECT_FALSE(files_.ReadAll(dir_.string(), error));
    EXPECT_EQ(error.code, EISDIR);
    fs::create_symlink(path_, dir_ / "link.tvx");
    EXPECT_EQ(files_.ReadAll((dir_ / "link.tvx").string(), error).value_or(""), "content");
}

// A link at the name of a file to be created or emptied is refused, not
// followed: in a folder others write to it would have us empty any file of
// ours. Opening an existing file through a link is still allowed.
TEST_F(PosixFiles, CreateNeverWritesThroughALinkAtTheName) {
    // mine.txt holds "precious". A link named shared.TVS points at it, and another link dangles
    // toward a missing "nowhere". Create and CreateNew must refuse both names, and the checks
    // after the loop show that neither the linked file's contents nor the dangling link's target
    // were touched.
    const std::string mine = (dir_ / "mine.txt").string();
    {
        FileError error;
        auto file = files_.CreateNew(mine, error);
        ASSERT_TRUE(file);
        file->WriteAt(0, "precious", 8);
    }
    const std::string planted = (dir_ / "shared.TVS").string();
    fs::create_symlink(mine, planted);
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.TVS");
    for (const std::string& path : {planted, (dir_ / "dangling.TVS").string()}) {
        SCOPED_TRACE(path);
        FileError error;
        EXPECT_FALSE(files_.Create(path, 0x42, error));
        EXPECT_EQ(error.code, ELOOP);
        EXPECT_FALSE(files_.CreateNew(path, error));
    }
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    FileError error;
    EXPECT_EQ(files_.ReadAll(mine, error).value_or(""), "precious");
    EXPECT_TRUE(files_.Open(planted, 0x40, error));
    // Nor are a link's target's permissions changed to match another file.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(mine, fs::perms::owner_all | fs::perms::others_read);
    EXPECT_FALSE(files_.ShareAs(planted, path_, error));
    EXPECT_EQ(error.code, ELOOP);
    EXPECT_TRUE(files_.ShareAs(mine, path_, error));
    EXPECT_EQ(fs::status(mine).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The scratch folder, where error reports go: made the user's alone, and
// one that another user made first, opened to others or put as a link is
// refused and left as it is.
TEST_F(PosixFiles, APrivateFolderIsTheUsersAloneOrRefused) {
    const auto modeOf = [](const fs::path& path) {
        return fs::symlink_status(path).permissions() & fs::perms::all;
    };
    // With the umask at 0, the owner-only mode of the new folder shows that CreatePrivateFolder
    // sets the mode itself rather than relying on the umask. The trailing slash is accepted and
    // the missing parent "made" is created as well. Calling it again on the user's own existing
    // folder succeeds.
    const mode_t umaskWas = ::umask(0);
    FileError error;
    const fs::path made = dir_ / "made" / "tavlets";
    EXPECT_TRUE(files_.CreatePrivateFolder(made.string() + "/", error)) << error.message;
    ::umask(umaskWas);
    EXPECT_EQ(modeOf(made), fs::perms::owner_all);
    EXPECT_TRUE(files_.IsOwnFolder(made.string()));
    EXPECT_TRUE(files_.CreatePrivateFolder(made.string(), error)); // there already: taken

    const fs::path open = dir_ / "open";
    fs::create_directory(open);
    // A folder opened to everyone is refused with a readable message, and its mode is left
    // unchanged.
    fs::permissions(open, fs::perms::all);
    EXPECT_FALSE(files_.CreatePrivateFolder(open.string(), error));
    EXPECT_EQ(error.message, "The folder is open to other users.");
    EXPECT_EQ(modeOf(open), fs::perms::all);
    EXPECT_FALSE(files_.IsOwnFolder(open.string()));

    const fs::path link = dir_ / "link";
    // A link to a private folder is refused with ENOTDIR, even though the link's target would
    // pass.
    fs::create_directory_symlink(made, link);
    EXPECT_FALSE(files_.CreatePrivateFolder(link.string(), error));
    EXPECT_EQ(error.code, ENOTDIR);

    const fs::path others = dir_ / "others";
    // create_directory copies the attributes of made. Handing the folder to another user id needs
    // root, so without root the rest of the test is skipped.
    fs::create_directory(others, made);
    fs::permissions(others, fs::perms::owner_all);
    if (::geteuid() != 0 || ::chown(others.c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "another owner can be set only with the right to give files away";
    }
    EXPECT_FALSE(files_.CreatePrivateFolder(others.string(), error));
    EXPECT_EQ(error.message, "The folder belongs to another user.");
    EXPECT_FALSE(files_.IsOwnFolder(others.string()));
}

TEST_F(PosixFiles, FailingFileSystemFailsTheNthOperationAndCountsWrites) {
    // The wrapper counts operations on files it opened as well as its own. A non-sticky failure
    // fails one write and lets the next one work. BytesWritten counts only the 4 bytes that were
    // written, and Writes records the two successful writes. After FailAt(1, true) the failure is
    // sticky: the next Open fails with EIO, and the already open file's Size() throws too.
    tavlets::fake::FailingFileSystem failing(files_);
    FileError error;
    auto file = failing.Open(path_, 66, error); // operation 1
    ASSERT_TRUE(file);
    failing.FailAt(2);
    file->WriteAt(0, "ab", 2);                            // operation 2 of the count: 1st from now
    EXPECT_THROW(file->WriteAt(0, "cd", 2), FileIOError); // 2nd from now fails
    file->WriteAt(2, "ef", 2);                            // not sticky: works again
    EXPECT_EQ(failing.BytesWritten(), 4u);
    ASSERT_EQ(failing.Writes().size(), 2u);
    EXPECT_EQ(failing.Writes()[1].offset, 2u);

    failing.FailAt(1, true);
    EXPECT_FALSE(failing.Open(path_, 64, error));
    EXPECT_EQ(error.code, EIO);
    EXPECT_THROW(file->Size(), FileIOError);
}

TEST_F(PosixFiles, CopyKeepsTheModeAndRefusesOrReplacesAWholeTarget) {
    FileError error;
    const std::string source = (dir_ / "words.dic").string();
    const std::string target = (dir_ / "copy.dic").string();
    ASSERT_TRUE(files_.WriteAllAtomic(source, "alpha\nbeta\n", error));
    ::chmod(source.c_str(), 0640);
    // With true, CopyFile refuses an existing target with EEXIST and leaves its contents; with
    // false it replaces the target whole. The copy gets the source's mode of 0640.
    ASSERT_TRUE(files_.CopyFile(source, target, true, error)) << error.message;
    EXPECT_EQ(files_.ReadAll(target, error).value_or(""), "alpha\nbeta\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    ASSERT_TRUE(files_.WriteAllAtomic(source, "gamma\n", error));
    EXPECT_FALSE(files_.CopyFile(source, target, true, error));
    EXPECT_EQ(error.code, EEXIST);
    EXPECT_EQ(files_.ReadAll(target, error).value_or(""), "alpha\nbeta\n");
    ASSERT_TRUE(files_.CopyFile(source, target, false, error)) << error.message;
    EXPECT_EQ(files_.ReadAll(target, error).value_or(""), "gamma\n");

    // A missing source fails with ENOENT. A folder given as the source fails as well, and in both
    // cases the target keeps "gamma\n".
    EXPECT_FALSE(files_.CopyFile((dir_ / "missing").string(), target, false, error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(files_.CopyFile(dir_.string(), target, false, error));
    EXPECT_EQ(files_.ReadAll(target, error).value_or(""), "gamma\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) {
        ++entries;
    }
    EXPECT_EQ(entries, 3); // data.tvx, words.dic and copy.dic: no temporary file left
}

// A program killed while it copies a file over an older copy leaves the older
// copy or the new one, each whole.
TEST_F(PosixFiles, ACopyKilledAnywhereLeavesTheOldTargetOrTheNewOneWhole) {
    const std::string source = (dir_ / "new.tvx").string();
    const std::string target = (dir_ / "backup.tvx").string();
    // The two contents differ in size and letter, and each is about 8 MiB so that a copy takes
    // long enough to be interrupted. Each trial starts from the older target, lets a child copy in
    // an endless loop, and kills it after 0.5 ms plus 1.5 ms per trial. Whatever remains must
    // equal one of the two contents exactly.
    const std::string older(8 << 20, 'o');
    const std::string newer((8 << 20) + 5000, 'n');
    FileError error;
    ASSERT_TRUE(files_.WriteAllAtomic(source, newer, error));
    int sawOld = 0;
    int sawNew = 0;
    for (int trial = 0; trial < 30; ++trial) {
        ASSERT_TRUE(files_.WriteAllAtomic(target, older, error));
        const pid_t child = ::fork();
        if (child == 0) {
            PosixFileSystem files;
            FileError childError;
            for (;;) {
                files.CopyFile(source, target, false, childError);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + trial * 1500));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string left = files_.ReadAll(target, error).value_or("");
        ASSERT_TRUE(left == older || left == newer)
            << "trial " << trial << ": " << left.size() << " bytes";
        ++(left == older ? sawOld : sawNew);
        // Temporary files whose names start with "backup.tvx." are deleted before the next trial,
        // so leftovers from one kill do not carry over.
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (e.path().filename().string().starts_with("backup.tvx.")) {
                fs::remove(e.path()); // a temporary file the kill left behind
            }
        }
    }
    // How often each outcome was seen depends on timing, so the counts are recorded as test
    // properties rather than asserted.
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
}

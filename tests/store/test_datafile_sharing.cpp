// Two real processes sharing one data file.

#include "StoreTestSupport.h"

#include "store/TDataFile.h"
#include "store/TRollbackJournal.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

// Each test forks child processes that open the same path through their own PosixFileSystem and
// ScriptedPrompt, so the two sides share nothing but the file on disk and its locks.
class Sharing : public StoreTest {
protected:
    // The TDataFile that creates the empty file goes out of scope before the path is returned, so
    // no object in this process still has it open when a test begins.
    std::string NewFile() {
        const std::string path = PathOf("shared.tvx");
        TDataFile file(files_, prompt_, path, false);
        EXPECT_TRUE(file.CreateEmpty());
        return path;
    }
};

// The child's side: its own file system object and prompt, as another program.
template <typename Body> pid_t RunChild(Body body) {
    // The child runs body and leaves through _exit, so it never returns into the test framework or
    // runs the parent's destructors and atexit handlers; its exit code is body's result, or 3 when
    // body throws.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    return pid;
}

// Gives the child's exit code, or -1 when it ended by a signal, so a crashed or killed child never
// passes a check for 0.
int WaitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Yields '\0' on end of file or a failed read, which fails the callers' comparisons instead of
// passing silently.
char ReadByte(int fd) {
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : '\0';
}

void WriteByte(int fd, char c) {
    ASSERT_EQ(::write(fd, &c, 1), 1);
}

} // namespace

// Another program holding the file exclusively: an open waits for it up to its
// bound, then says that the file is in use; a change that meets a holder who
// lets go within the bound waits and goes through.
TEST_F(Sharing, ExclusiveHolderMakesOthersWaitThenSaysTheFileIsInUse) {
    const std::string path = NewFile();
    // The ready pipe tells the parent the child holds the file exclusively; the release pipe tells
    // the child it may let go.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = RunChild([&] {
        platform::PosixFileSystem files;
        fake::ScriptedPrompt prompt;
        TDataFile file(files, prompt, path, false);
        // Exit code 2 means the child could not take the file and 4 that it could not signal;
        // either fails the final WaitFor check.
        if (!file.OpenDataFile(dfm::Exclusive)) {
            return 2;
        }
        const char c = 'r';
        if (::write(ready[1], &c, 1) != 1) {
            return 4;
        }
        // Blocks until the parent writes 'g'; the 300 ms sleep after it makes the parent's second
        // save start while the file is still held, so that save must wait rather than find the
        // file free.
        ReadByte(release[0]);
        // Still held for a while after the other side starts its save.
        ::usleep(300 * 1000);
        file.CloseDataFile();
        return 0;
    });
    ASSERT_EQ(ReadByte(ready[0]), 'r');

    TDataFile file(files_, prompt_, path, false);
    // 200 ms is far shorter than the child's hold, which lasts until the parent releases it, so
    // this open gives up and shows the in-use message.
    file.SetBusyWaitMs(200);
    EXPECT_FALSE(file.OpenDataFile(dfm::Read));
    EXPECT_EQ(file.Status(), dfsError);
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].caption, "Tavlets OpenDatafile");
    EXPECT_EQ(prompt_.Asked()[0].text,
              "The file, \"" + path +
                  "\", is in use by another program.  Please try again when the other program "
                  "has finished with it.");
    EXPECT_EQ(prompt_.Asked()[0].icon, PromptIcon::Error);
    // The refused save shows a second message; the later successful save must add none, hence the
    // expected count of 2.
    EXPECT_EQ(file.SaveTavlet(-1, Head("x"), "y", ""), -1);

    // A 5000 ms bound outlasts the child's 300 ms of holding after release, so the save waits,
    // then succeeds as id 0, the first tavlet of the empty file.
    file.SetBusyWaitMs(5000);
    WriteByte(release[1], 'g');
    EXPECT_EQ(file.SaveTavlet(-1, Head("x"), "y", ""), 0);
    EXPECT_EQ(prompt_.Asked().size(), 2u); // only the refused save's message
    EXPECT_EQ(WaitFor(child), 0);
    EXPECT_EQ(file.Status(), dfsReady);
}

TEST_F(Sharing, AnotherProcessesWriteIsSeenOnTheNextOpen) {
    const std::string path = NewFile();
    // The reader loads the directory once here; LoadCount is recorded so the test can tell a
    // reload from reuse of what is in memory.
    TDataFile reader(files_, prompt_, path, true);
    ASSERT_EQ(reader.Rows().Count(), 0);
    const int loads = reader.LoadCount();

    const pid_t child = RunChild([&] {
        platform::PosixFileSystem files;
        fake::ScriptedPrompt prompt;
        TDataFile writer(files, prompt, path, true);
        return writer.SaveTavlet(-1, Head("other"), "written elsewhere", "") == 0 ? 0 : 2;
    });
    ASSERT_EQ(WaitFor(child), 0);

    // The child's save is on disk, but the reader's rows change only when it next opens the file.
    EXPECT_EQ(reader.Rows().Count(), 0); // not before the next open
    EXPECT_EQ(reader.LoadCount(), loads);
    ASSERT_TRUE(reader.OpenDataFile(dfm::Read));
    reader.CloseDataFile();
    EXPECT_EQ(reader.LoadCount(), loads + 1);
    ASSERT_EQ(reader.Rows().Count(), 1);
    EXPECT_EQ(reader.Rows().Get(0).Replacement(), "written elsewhere");

    // A second open with nothing changed does not load again.
    ASSERT_TRUE(reader.OpenDataFile(dfm::Read));
    reader.CloseDataFile();
    EXPECT_EQ(reader.LoadCount(), loads + 1);
}

namespace {

// A text that tells its tavlet and version apart from any other.
std::string VersionText(const std::string& name, int version) {
    // The text carries its own name and version, e.g. VersionText("t3", 2) is "t3#2:" followed by
    // 280 'c'; callers recover the version with stoi on the text after name and '#', which stops
    // at the ':'.
    return name + "#" + std::to_string(version) + ":" +
           std::string(std::size_t(200 + 40 * version), char('a' + version % 26));
}

std::vector<std::string> ReadLines(int fd) {
    std::string all;
    char buffer[4096];
    // read returns 0 only once every write end of the pipe is closed, which is why the parent
    // closes its copy before reading and waits for the child first; a last piece without '\n' is
    // not returned as a line.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        all.append(buffer, std::size_t(got));
    }
    std::vector<std::string> lines;
    for (std::size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1) {
        lines.push_back(all.substr(at, nl - at));
    }
    return lines;
}

} // namespace

// A program killed at a random moment while it adds tavlets with long texts
// and grows the texts of others, in a file of 5,000: every file opens whole,
// every change the program finished is there, and the one it was making is
// there whole or not at all.
TEST_F(Sharing, KilledWhileSavingLosesNothingSaved) {
    const std::string path = NewFile();
    {
        TDataFile file(files_, prompt_, path, true);
        // All 5000 tavlets are written in one exclusive open; every seventh also gets notes.
        ASSERT_TRUE(file.OpenDataFile(dfm::Exclusive));
        for (int i = 0; i < 5000; ++i) {
            const std::string name = "t" + std::to_string(i);
            file.SaveTavlet(-1, Head(name), VersionText(name, 0), i % 7 == 0 ? "notes" : "");
        }
        file.CloseDataFile();
    }
    std::map<std::string, int> versions; // the last finished version of each tavlet
    for (int i = 0; i < 5000; ++i) {
        versions["t" + std::to_string(i)] = 0;
    }
    // A fixed seed makes the kill times and each child's choices repeatable; the loop stops after
    // 200 rounds or 120 seconds, whichever comes first.
    std::mt19937 random(20261214);
    int kills = 0;
    int recovered = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0;
         round < 200 && std::chrono::steady_clock::now() - start < std::chrono::seconds(120);
         ++round) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        // The seed is drawn in the parent before the fork, so each round's child makes a different
        // sequence of changes.
        const int seed = int(random());
        const pid_t child = RunChild([&] {
            ::close(report[0]);
            platform::PosixFileSystem files;
            fake::ScriptedPrompt prompt;
            TDataFile file(files, prompt, path, true);
            std::mt19937 own{std::uint32_t(seed)};
            for (int i = 0;; ++i) {
                std::string line;
                // Every third step adds a tavlet with 6000 extra bytes; the others rewrite a
                // random first tavlet with its version read from its own text plus one, 40 bytes
                // longer than before.
                if (i % 3 == 0) {
                    const std::string name = "n" + std::to_string(round) + "_" + std::to_string(i);
                    const std::string text = VersionText(name, 0) + std::string(6000, 'x');
                    if (file.SaveTavlet(-1, Head(name), text, "") < 0) {
                        return 2;
                    }
                    line = "A " + name + "\n";
                } else {
                    // A longer text for one of the first tavlets: it moves.
                    const std::string name = "t" + std::to_string(own() % 5000);
                    const std::int32_t id = file.FindTavletID(name);
                    const int version = std::stoi(std::string(file.Rows()
                                                                  .Get(file.IndexOfRow(id))
                                                                  .Replacement()
                                                                  .substr(name.size() + 1))) +
                                        1;
                    if (file.SaveTavlet(id, Head(name), VersionText(name, version), "") != id) {
                        return 2;
                    }
                    line = "E " + name + " " + std::to_string(version) + "\n";
                }
                // A line is reported only after SaveTavlet returned, so every reported change is
                // one the program finished.
                if (::write(report[1], line.data(), line.size()) != ssize_t(line.size())) {
                    return 4;
                }
            }
        });
        ::close(report[1]);
        // The kill lands 20 to 120 ms after the fork, at whatever step the child has reached.
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + random() % 100000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child only ends by itself through an error return, which this assertion turns into a
        // failure.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving program ended by itself: " << status;
        ++kills;
        for (const std::string& line : ReadLines(report[0])) {
            // For "A name" there is no second space, so find gives npos and substr takes the rest
            // of the line as the name, with version 0; for "E name v" the text after the space is
            // the version.
            const std::size_t space = line.find(' ', 2);
            versions[line.substr(2, space - 2)] =
                line[0] == 'A' ? 0 : std::stoi(line.substr(space + 1));
        }
        ::close(report[0]);

        // Counted before the open below, which rolls a leftover journal back.
        recovered += files_.Exists(JournalPathOf(path)) ? 1 : 0;
        TDataFile file(files_, prompt_, path, true);
        ASSERT_EQ(file.Status(), dfsReady) << "after kill " << kills << ": " << file.LastError();
        ASSERT_TRUE(file.LoadProblems().empty()) << file.LoadProblems()[0];
        std::map<std::string, int> found;
        for (int i = 0; i < file.Rows().Count(); ++i) {
            const TMemRec& row = file.Rows().Get(i);
            const std::string name = row.Name.Str();
            const std::string text(row.Replacement());
            const int version = std::stoi(text.substr(name.size() + 1));
            // A text must equal exactly what VersionText gives for the version its own prefix
            // names, plus the 6000 'x' of an added tavlet, so a torn or mixed text fails.
            const std::string whole =
                VersionText(name, version) + (name[0] == 'n' ? std::string(6000, 'x') : "");
            ASSERT_EQ(text, whole) << name << " is not whole after kill " << kills;
            found[name] = version;
        }
        // The change under way when the program died: at most one tavlet is
        // one version ahead, or one added tavlet is there unreported.
        int ahead = 0;
        for (const auto& [name, version] : versions) {
            ASSERT_TRUE(found.count(name)) << name << " was lost after kill " << kills;
            ASSERT_GE(found[name], version) << name;
            ASSERT_LE(found[name], version + 1) << name;
            ahead += found[name] - version;
        }
        // ahead counts tavlets one version past the report, and the size difference counts added
        // tavlets never reported; e.g. a kill after a save but before its line was written gives 1
        // + 0, and more than 1 in total means a change appeared twice or out of order.
        ASSERT_LE(ahead + int(found.size() - versions.size()), 1) << "after kill " << kills;
        // The file as found becomes the baseline for the next round, unreported change included.
        for (const auto& [name, version] : found) {
            versions[name] = version; // the file as it now stands
        }
    }
    // At least 50 kills are needed, so the 120-second budget must not end the loop early.
    EXPECT_GE(kills, 50);
    RecordProperty("kills", kills);
    RecordProperty("journals_rolled_back", recovered);
    std::printf("%d kills, %d left a journal that the next open rolled back\n", kills, recovered);
}

// Two programs adding, editing and deleting tavlets of their own in one file
// at the same time: no change is refused, and every tavlet that should be
// there is there once, with its text.
TEST_F(Sharing, TwoProgramsChangingOneFileLoseNothing) {
    const std::string path = NewFile();
    const auto worker = [&](const std::string& prefix) {
        platform::PosixFileSystem files;
        fake::ScriptedPrompt prompt;
        TDataFile file(files, prompt, path, true);
        // A 20-second bound lets each program wait for the other's hold instead of refusing a
        // change and showing a message.
        file.SetBusyWaitMs(20000);
        // Seeding by the prefix's first character gives the two programs different sequences.
        std::mt19937 random{std::uint32_t(prefix[0])};
        std::map<std::string, int> mine; // name -> version
        for (int i = 0; i < 1000; ++i) {
            const int what = int(random() % 4);
            // Adding whenever fewer than three tavlets are its own keeps mine from being empty, so
            // the modulo below never divides by zero.
            if (what <= 1 || mine.size() < 3) {
                const std::string name = prefix + std::to_string(i);
                if (file.SaveTavlet(-1, Head(name), VersionText(name, 0), "") < 0) {
                    return 2;
                }
                mine[name] = 0;
            } else {
                auto it = std::next(mine.begin(), long(random() % mine.size()));
                const std::int32_t id = file.FindTavletID(it->first);
                // Each program only touches names with its own prefix, so a lookup that fails
                // means the other program's write overwrote this one's.
                if (id < 0) {
                    return 5; // the other program's change lost ours
                }
                if (what == 2) {
                    ++it->second;
                    if (file.SaveTavlet(id, Head(it->first), VersionText(it->first, it->second),
                                        "") != id) {
                        return 2;
                    }
                } else {
                    if (!file.DeleteTavlet(id)) {
                        return 2;
                    }
                    mine.erase(it);
                }
            }
        }
        std::string list;
        for (const auto& [name, version] : mine) {
            list += name + " " + std::to_string(version) + "\n";
        }
        // Each program writes its final name and version list beside the data file; exit code 6
        // means the list was not written whole or a prompt was shown, which a refused change would
        // cause.
        const int fd = ::open((path + "." + prefix).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const bool written = ::write(fd, list.data(), list.size()) == ssize_t(list.size());
        ::close(fd);
        return written && prompt.Asked().empty() ? 0 : 6;
    };
    const pid_t a = RunChild([&] { return worker("a"); });
    const pid_t b = RunChild([&] { return worker("b"); });
    ASSERT_EQ(WaitFor(a), 0);
    ASSERT_EQ(WaitFor(b), 0);

    // The two lists merge without clashes since every name carries its program's prefix.
    std::map<std::string, int> expected;
    for (const char* prefix : {"a", "b"}) {
        const int fd = ::open((path + "." + prefix).c_str(), O_RDONLY);
        for (const std::string& line : ReadLines(fd)) {
            const std::size_t space = line.find(' ');
            expected[line.substr(0, space)] = std::stoi(line.substr(space + 1));
        }
        ::close(fd);
    }
    TDataFile file(files_, prompt_, path, true);
    ASSERT_EQ(file.Status(), dfsReady) << file.LastError();
    std::map<std::string, int> found;
    for (int i = 0; i < file.Rows().Count(); ++i) {
        const TMemRec& row = file.Rows().Get(i);
        const std::string name = row.Name.Str();
        // Each name must appear once, with the whole text of its version, and the found set must
        // equal the expected one exactly, so deleted tavlets are gone and none is missing.
        EXPECT_EQ(found.count(name), 0u) << name << " is there twice";
        const int version = std::stoi(std::string(row.Replacement()).substr(name.size() + 1));
        EXPECT_EQ(row.Replacement(), VersionText(name, version));
        found[name] = version;
    }
    EXPECT_EQ(found, expected);
    // More than 200 surviving tavlets shows both programs did real work in the shared file.
    EXPECT_GT(expected.size(), 200u);
}

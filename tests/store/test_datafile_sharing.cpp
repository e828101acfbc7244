// Two real processes sharing one data file.

#include "StoreTestSupport.h"

#include "store/TDataFile.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class Sharing : public StoreTest {
protected:
    std::string NewFile() {
        const std::string path = PathOf("shared.tvx");
        TDataFile file(files_, prompt_, path, false);
        EXPECT_TRUE(file.CreateEmpty());
        return path;
    }
};

// The child's side: its own file system object and prompt, as another program.
template <typename Body> pid_t RunChild(Body body) {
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

int WaitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = RunChild([&] {
        platform::PosixFileSystem files;
        fake::ScriptedPrompt prompt;
        TDataFile file(files, prompt, path, false);
        if (!file.OpenDataFile(dfm::Exclusive)) {
            return 2;
        }
        const char c = 'r';
        if (::write(ready[1], &c, 1) != 1) {
            return 4;
        }
        ReadByte(release[0]);
        // Still held for a while after the other side starts its save.
        ::usleep(300 * 1000);
        file.CloseDataFile();
        return 0;
    });
    ASSERT_EQ(ReadByte(ready[0]), 'r');

    TDataFile file(files_, prompt_, path, false);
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
    EXPECT_EQ(file.SaveTavlet(-1, Head("x"), "y", ""), -1);

    file.SetBusyWaitMs(5000);
    WriteByte(release[1], 'g');
    EXPECT_EQ(file.SaveTavlet(-1, Head("x"), "y", ""), 0);
    EXPECT_EQ(prompt_.Asked().size(), 2u); // only the refused save's message
    EXPECT_EQ(WaitFor(child), 0);
    EXPECT_EQ(file.Status(), dfsReady);
}

TEST_F(Sharing, AnotherProcessesWriteIsSeenOnTheNextOpen) {
    const std::string path = NewFile();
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

// tavletctl's file commands on files it cannot use: each ends with the error
// and a failure, also when --yes answers the questions.

#include "../store/DataFileFixtures.h"
#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/TDataFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavlets;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

struct ToolRun {
    int status; // 124: still running when the time was up
    std::string out;
};

// Runs tavletctl for at most ten seconds; keeps the start of what it printed.
ToolRun Tavletctl(const std::string& args) {
    const std::string command = "timeout -s KILL 10 " + std::string(TAVLETCTL) + " " + args +
                                " 2>&1 </dev/null; echo \"exit=$?\"";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        if (out.size() < 65536) {
            out.append(buffer.data(), n);
        } else {
            out.replace(out.size() - 16, 16, std::string(buffer.data() + n - 16, 16));
        }
    }
    ::pclose(pipe);
    const std::size_t at = out.rfind("exit=");
    const int status = at == std::string::npos ? -1 : std::stoi(out.substr(at + 5));
    return {status == 137 ? 124 : status, out.substr(0, at)};
}

class TavletctlQuestions : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tavletctl-questions-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    // A current-format file with one tavlet, cut short to `keep` bytes.
    std::string CutShort(const char* name) {
        const std::string path = Path(name);
        {
            fake::ScriptedPrompt prompt;
            store::TDataFile file(platform::RealFileSystem(), prompt, path, false);
            EXPECT_TRUE(file.CreateEmpty());
            TTavletHead head;
            head.Name.Assign("sig");
            head.Enabled = 1;
            EXPECT_GE(file.SaveTavlet(-1, head, std::string(3000, 'x'), ""), 0);
        }
        fs::resize_file(path, fs::file_size(path) / 2);
        return path;
    }

    fs::path dir_;
};

} // namespace

TEST_F(TavletctlQuestions, FileItCannotUseEndsWithTheErrorAlsoWithYes) {
    const std::string unknown = Path("notes.tvx");
    std::ofstream(unknown) << "just some text, not a tavlet file\n";
    const std::string damaged = CutShort("cut.tvx");
    const std::string uncreatable = unknown + "/new.tvx"; // a folder that is a file

    // A damaged file may be repaired on --yes; whatever happens, the command ends.
    constexpr int kAnyEnd = -1;
    struct Case {
        std::string args;
        int exit;
        const char* says;
    } cases[] = {
        {"list '" + unknown + "'", 1, "is not a recognized file format"},
        {"list '" + unknown + "' --yes", 1, "is not a recognized file format"},
        {"add '" + unknown + "' abc text --yes", 1, "is not a recognized file format"},
        {"list '" + uncreatable + "' --yes", 1, "could not be created"},
        {"list '" + damaged + "' --yes", kAnyEnd, ""},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tavletctl(c.args);
        EXPECT_NE(run.status, 124) << c.args << ": still asking after 10 s";
        EXPECT_LT(run.out.size(), 4000u) << c.args << ": asked again and again";
        if (c.exit != kAnyEnd) {
            EXPECT_EQ(run.status, c.exit) << c.args << "\n" << run.out.substr(0, 2000);
            EXPECT_THAT(run.out, HasSubstr(c.says)) << c.args;
            EXPECT_THAT(run.out, HasSubstr("could not open")) << c.args;
        }
    }
    // Nothing was written over the files it could not use.
    std::ifstream in(unknown);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "just some text, not a tavlet file");
}

// A file that loads with a fault: --yes accepts the offered repair; when the
// repair cannot be written, the file is opened as it is instead of the
// repair being offered again and again.
TEST_F(TavletctlQuestions, ARepairThatCannotBeWrittenIsOfferedOnce) {
    const std::string path = Path("short.tvx");
    tavlets::testing::WriteFileBytes(
        path, tavlets::testing::File2003({{1, 2, 0, tavlets::testing::TavletRecord("x", 10)},
                                          {1, 3, 0, tavlets::testing::Bytes{'y'}}}));
    fs::create_directories(path + ".repairing"); // where the repaired file would be written

    const ToolRun run = Tavletctl("list '" + path + "' --yes");
    EXPECT_NE(run.status, 124) << "still asking after 10 s";
    EXPECT_EQ(run.status, 0) << run.out.substr(0, 2000);
    EXPECT_THAT(run.out, HasSubstr("could not be repaired"));
    EXPECT_THAT(run.out, HasSubstr("1 tavlet(s)"));
    EXPECT_LT(run.out.size(), 4000u) << "asked again and again";
}

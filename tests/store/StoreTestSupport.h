#pragma once
// A temporary folder per test, the real file system and a scripted prompt.

#include "DataFileFixtures.h"

#include "common/TTavletHead.h"
#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tavlets::testing {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        dir_ = std::filesystem::temp_directory_path() /
               ("tavlets-store-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    static TTavletHead Head(const std::string& name, std::int32_t category = -1) {
        TTavletHead head;
        head.Name.Assign(name);
        head.Enabled = 1;
        head.CaseMode = 1;
        head.UseGlobal = 1;
        head.CategoryId = category;
        return head;
    }

    platform::PosixFileSystem files_;
    fake::ScriptedPrompt prompt_;
    std::filesystem::path dir_;
};

// Another program holding a file open with a share mode until Release (or
// the end of the object): a child process that opened it and waits.
class HeldByAnotherProcess {
public:
    HeldByAnotherProcess(const std::string& path, unsigned mode) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0) {
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            platform::PosixFileSystem files;
            platform::FileError error;
            auto held = files.Open(path, mode, error);
            char c = held ? 'r' : 'x';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(release_[0], &c, 1);
            ::_exit(0);
        }
        char c = 0;
        held_ = ::read(ready[0], &c, 1) == 1 && c == 'r';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~HeldByAnotherProcess() { Release(); }
    HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
    HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;

    // Whether the other process has the file open.
    bool Held() const { return held_; }
    void Release() {
        if (child_ > 0) {
            (void)!::write(release_[1], "g", 1);
            ::waitpid(child_, nullptr, 0);
            ::close(release_[0]);
            ::close(release_[1]);
            child_ = -1;
        }
    }

private:
    pid_t child_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

} // namespace tavlets::testing

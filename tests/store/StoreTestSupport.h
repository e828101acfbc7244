#pragma once
// A temporary folder per test, the real file system and a scripted prompt.

#include "DataFileFixtures.h"

#include "common/TTavletHead.h"
#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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

} // namespace tavlets::testing

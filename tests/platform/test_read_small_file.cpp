// Small files (settings, lists, desktop entries) are read whole, but never
// more than the bound: a larger file, or one that keeps growing while it is
// read, is refused with a message and left as it is.

#include "platform/ReadSmallFile.h"
#include "platform/fake/ForwardingFileSystem.h"
#include "platform/posix/PosixFileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tavlets::platform;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

class ReadSmallFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tavlets-small-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// Sizes up to the bound are read whole; past it (sparse files, so that the
// test needs no disk space) the file is refused unread and stays as it was.
TEST_F(ReadSmallFileTest, ReadsUpToTheBoundAndRefusesAnythingLarger) {
    const struct {
        const char* name;
        std::uintmax_t size;
        bool read;
    } cases[] = {
        {"empty", 0, true},
        {"one byte short", MaxSmallFileBytes - 1, true},
        {"exactly the bound", MaxSmallFileBytes, true},
        {"one byte over", MaxSmallFileBytes + 1, false},
        {"eight gigabytes", std::uintmax_t(8) << 30, false},
    };
    for (const auto& c : cases) {
        const std::string path = Path(c.name);
        { std::ofstream(path, std::ios::binary) << "[Head]"; }
        fs::resize_file(path, c.size);
        FileError error;
        const std::optional<std::string> bytes = ReadSmallFile(RealFileSystem(), path, error);
        EXPECT_EQ(bytes.has_value(), c.read) << c.name;
        if (bytes) {
            EXPECT_EQ(bytes->size(), c.size) << c.name;
            EXPECT_EQ(bytes->substr(0, 6), std::string("[Head]").substr(0, c.size)) << c.name;
        } else {
            EXPECT_EQ(error.code, EFBIG) << c.name;
            EXPECT_THAT(error.message, HasSubstr("larger than 16 MB")) << c.name;
            EXPECT_THAT(error.message, HasSubstr("left as it is")) << c.name;
        }
        EXPECT_EQ(fs::file_size(path), c.size) << c.name;
        fs::remove(path);
    }
}

TEST_F(ReadSmallFileTest, MissingFilesAndFoldersAreErrorsOfTheirOwn) {
    FileError error;
    EXPECT_FALSE(ReadSmallFile(RealFileSystem(), Path("missing.reg"), error));
    EXPECT_EQ(error.code, ENOENT);
    error = {};
    EXPECT_FALSE(ReadSmallFile(RealFileSystem(), dir_.string(), error));
    EXPECT_NE(error.code, 0);
    EXPECT_NE(error.code, EFBIG);
}

// A file that says it is small but has no end (it grows as fast as it is
// read): the read stops one byte past the bound.
class EndlessFile : public File {
public:
    explicit EndlessFile(std::uint64_t& delivered) : delivered_(delivered) {}
    std::size_t ReadAt(std::uint64_t, void* buffer, std::size_t n) override {
        std::memset(buffer, 'x', n);
        delivered_ += n;
        return n;
    }
    void WriteAt(std::uint64_t, const void*, std::size_t) override {}
    std::uint64_t Size() override { return 10; }
    void Truncate(std::uint64_t) override {}
    void Sync() override {}

private:
    std::uint64_t& delivered_;
};

class EndlessFiles : public tavlets::fake::ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;
    std::uint64_t delivered = 0;
    std::unique_ptr<File> Open(const std::string&, unsigned, FileError&) override {
        return std::make_unique<EndlessFile>(delivered);
    }
};

TEST_F(ReadSmallFileTest, AFileThatKeepsGrowingIsReadOnlyToTheBound) {
    EndlessFiles files(RealFileSystem());
    FileError error;
    EXPECT_FALSE(ReadSmallFile(files, Path("growing.ini"), error));
    EXPECT_EQ(error.code, EFBIG);
    EXPECT_EQ(files.delivered, MaxSmallFileBytes + 1);
}

} // namespace

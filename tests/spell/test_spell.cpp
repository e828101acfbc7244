// The spelling engine with a tiny dictionary of its own, the user's word
// lists, and the words of a replacement text that are looked at.

#include "spell/HunspellSpeller.h"
#include "spell/SpellWords.h"
#include "spell/WordList.h"

#include "platform/posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavlets;
using namespace tavlets::spell;

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    for (const WordSpan& w : WordsToCheck(text)) {
        words.push_back(text.substr(w.offset, w.length));
    }
    return words;
}

Dictionary Tiny() {
    platform::PosixFileSystem files;
    const std::vector<Dictionary> found = FindDictionaries(files, {SPELL_FIXTURES});
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? Dictionary{} : found[0];
}

bool Has(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

class WordLists : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tavlets-spell-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    platform::PosixFileSystem files_;
    std::filesystem::path dir_;
};

} // namespace

TEST(SpellWords, CommandTagsAndNumbersAreNotWords) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"Best regards,<ENTER>Ann", {"Best", "regards", "Ann"}},
        {"<TAB><DT:dddd, mmmm d> sincerly", {"sincerly"}},
        {"<WAIT FOR KEY PRESS Enter>Hello<DELAY 500>", {"Hello"}},
        {"2nd x3 R2D2 don't O'Brien", {"don't", "O'Brien"}},
        {"a < b > c", {"a", "b", "c"}},
        {"an unclosed <tag\nnext", {"an", "unclosed", "tag", "next"}},
        {"\xE2\x80\x9CQuoted\xE2\x80\x9D na\xC3\xAFve \xE2\x80\x94 O\xE2\x80\x99"
         "Brien",
         {"Quoted", "na\xC3\xAFve",
          "O\xE2\x80\x99"
          "Brien"}},
        {"'quoted' trailing'", {"quoted", "trailing"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Words(c.text), c.words) << c.text;
    }
}

TEST(HunspellSpeller, TheDictionaryWithTheIncludeAndExcludeLists) {
    HunspellSpeller speller(Tiny(), {"Tavlets", "xyzzy"}, {"world"});
    struct Case {
        const char* word;
        bool known;
    };
    const Case cases[] = {
        {"hello", true},
        {"Hello", true},
        {"helo", false},
        {"naïve", true},
        {"Tavlets", true},
        {"xyzzy", true},
        {"world", false}, // excluded though in the
                          // dictionary
        {"regards", true},
        {"regardz", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speller.Knows(c.word), c.known) << c.word;
    }
    EXPECT_TRUE(Has(speller.Suggest("helo"), "hello"));
    // An excluded word is never offered.
    EXPECT_FALSE(Has(speller.Suggest("worlds"), "world"));
    speller.Accept("helo");
    EXPECT_TRUE(speller.Knows("helo"));
}

TEST_F(WordLists, ReadWhatIsTextAndReportWhatIsNot) {
    const WordListRead missing = ReadWordList(files_, (dir_ / "none.tlx").string());
    EXPECT_TRUE(missing.words.empty());
    EXPECT_TRUE(missing.problem.empty());

    const WordListRead text =
        ReadWordList(files_, Write("incl.tlx", "\xEF\xBB\xBF"
                                               "Tavlets\r\n  spaced  \n\n na\xC3\xAFve"));
    EXPECT_EQ(text.words, (std::vector<std::string>{"Tavlets", "spaced", "na\xC3\xAFve"}));
    EXPECT_TRUE(text.problem.empty());

    // Whatever is at the name, a reason and no words, and no wait or endless read.
    const struct {
        const char* what;
        std::string bytes; // "<folder>", "<fifo>" and "<zero>" make one of those
        const char* reason;
    } cases[] = {
        {"a NUL byte", std::string("word\0other", 10), "is not a text file of words"},
        {"Latin-1", "caf\xE9\n", "is not a text file of words"},
        {"cut inside a character", "cut \xE2\x80", "is not a text file of words"},
        {"UTF-16", std::string("\xFF\xFEw\0o\0r\0d\0", 10), "is not a text file of words"},
        {"huge", std::string((16 << 20) + 1, 'w'), "is larger than 16 MB"},
        {"a folder", "<folder>", "could not be read: Is a directory"},
        {"a pipe", "<fifo>", "could not be read: It is a pipe, a socket or a device"},
        {"a link to a device", "<zero>", "could not be read: It is a pipe, a socket or a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir_ / "bad.tlx").string();
        std::filesystem::remove_all(path);
        if (c.bytes == "<folder>") {
            std::filesystem::create_directory(path);
        } else if (c.bytes == "<fifo>") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else if (c.bytes == "<zero>") {
            std::filesystem::create_symlink("/dev/zero", path);
        } else {
            Write("bad.tlx", c.bytes);
        }
        const WordListRead read = ReadWordList(files_, path);
        EXPECT_TRUE(read.words.empty());
        EXPECT_NE(read.problem.find("\"" + path + "\" " + c.reason), std::string::npos)
            << read.problem;
    }
}

TEST_F(WordLists, WrittenAndReadBack) {
    const std::string path = (dir_ / "excl.tlx").string();
    platform::FileError error;
    ASSERT_TRUE(WriteWordList(files_, path, {"colour", "na\xC3\xAFve"}, error)) << error.message;
    EXPECT_EQ(ReadWordList(files_, path).words,
              (std::vector<std::string>{"colour", "na\xC3\xAFve"}));
    ASSERT_TRUE(WriteWordList(files_, path, {}, error));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(ReadWordList(files_, path).words.empty());
}

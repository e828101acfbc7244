// Repairing a damaged data file: what is left of it goes into a new file of
// the same name, the damaged file is kept beside it as it was, and the user
// is told what was recovered.

#include "StoreTestSupport.h"

#include "store/DataFileCheck.h"
#include "store/DataFileRepair.h"
#include "store/TDataFile.h"
#include "store/TDatabase.h"

#include <map>
#include <string>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class Repair : public StoreTest {
protected:
    // Twenty tavlets written front to back, one of them deleted, with a
    // category; returns each remaining tavlet's text by name.
    std::map<std::string, std::string> MakeFile(const std::string& path) {
        TDataFile file(files_, prompt_, path, false);
        EXPECT_TRUE(file.CreateEmpty());
        std::map<std::string, std::string> texts;
        for (int i = 0; i < 20; ++i) {
            const std::string name = "t" + std::to_string(i);
            texts[name] = "text of " + name + std::string(std::size_t(30 * i), '.');
            file.SaveTavlet(-1, Head(name, i % 2 == 0 ? 0 : -1), texts[name], "");
        }
        TCatRec cat;
        cat.Name.Assign("Letters");
        cat.ID = 0;
        file.WriteChunk(ckCategory, 0, sizeof cat, &cat);
        file.DeleteTavlet(7);
        texts.erase("t7");
        return texts;
    }

    static std::map<std::string, std::string> Texts(const TDataFile& file) {
        std::map<std::string, std::string> texts;
        for (int i = 0; i < file.Rows().Count(); ++i) {
            texts[file.Rows().Get(i).Name.Str()] = std::string(file.Rows().Get(i).Replacement());
        }
        return texts;
    }
};

} // namespace

TEST_F(Repair, RecoversWhatIsLeftAndKeepsTheDamagedFile) {
    const std::string source = PathOf("source.tvx");
    const std::map<std::string, std::string> texts = MakeFile(source);
    const Bytes whole = ReadFileBytes(source);
    const std::size_t directory = whole.size() - std::size_t(GetU32(whole, 8)) * 22;

    struct Case {
        const char* what;
        Bytes bytes;
        int categories;   // recovered through the directory
        bool deletedBack; // without the directory a deleted tavlet is found again
    };
    Bytes torn = whole;
    torn.replace(directory + 22 * 5, 22 * 8, 22 * 8, '\0');
    Bytes outside = whole;
    PutU32(outside, directory + 22 * 3 + 6, 1u << 30);
    const std::vector<Case> cases = {
        {"cut short: the directory is gone", whole.substr(0, directory + 10), 0, true},
        {"a torn page in the directory", torn, 1, false},
        {"an entry pointing outside the file", outside, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = PathOf("damaged" + std::to_string(n++) + ".tvx");
        WriteFileBytes(path, c.bytes);
        {
            TDataFile damaged(files_, prompt_, path, true);
            ASSERT_TRUE(damaged.Damaged());
        }

        const RepairReport report = RepairDataFile(files_, prompt_, path);
        ASSERT_TRUE(report.repaired) << report.error;
        EXPECT_EQ(ReadFileBytes(report.keptAs), c.bytes);
        EXPECT_EQ(report.categories, c.categories);
        std::map<std::string, std::string> expected = texts;
        if (c.deletedBack) {
            expected["t7"] = "text of t7" + std::string(30 * 7, '.');
        }
        EXPECT_EQ(report.tavlets, int(expected.size()));

        TDataFile repaired(files_, prompt_, path, true);
        ASSERT_EQ(repaired.Status(), dfsReady) << repaired.LastError();
        EXPECT_TRUE(repaired.LoadProblems().empty());
        EXPECT_TRUE(CheckDataFile(files_, prompt_, path).problems.empty());
        // Every tavlet with its text; the deleted one only where nothing
        // says it was deleted.
        EXPECT_EQ(Texts(repaired), expected);
        EXPECT_NE(
            RepairSummary(report).find("Recovered " + std::to_string(expected.size()) + " tavlets"),
            std::string::npos)
            << RepairSummary(report);
    }
}

TEST_F(Repair, TheOpenQuestionRepairsAndOpensTheFile) {
    const std::string path = PathOf("open.tvx");
    const std::map<std::string, std::string> texts = MakeFile(path);
    const Bytes whole = ReadFileBytes(path);
    WriteFileBytes(path, whole.substr(0, whole.size() - 100));

    DatabaseSettings settings;
    TDatabase db(files_, prompt_, settings);
    prompt_.ScriptAnswer(PromptAnswer::Yes); // repair it
    prompt_.ScriptAnswer(PromptAnswer::Ok);  // what was recovered
    std::string opened = path;
    ASSERT_TRUE(db.OpenTavletFile(opened));
    EXPECT_EQ(opened, path);
    EXPECT_EQ(Texts(db.File(0)), texts);
    EXPECT_EQ(prompt_.Asked().back().caption, "Tavlets dBase.Repair");
    EXPECT_NE(prompt_.Asked().back().text.find("The damaged file was kept as \"" +
                                               PathOf("open.damaged.tvx") + "\""),
              std::string::npos)
        << prompt_.Asked().back().text;
    EXPECT_TRUE(prompt_.AllAnswersUsed());
}

// A file that loaded with a damaged tavlet: the open offers a repair, or
// opens it as it is, unchanged.
TEST_F(Repair, AFileWithADamagedTavletIsOfferedARepairWhenOpened) {
    const Bytes bytes = File2003({{1, 2, 0, TavletRecord("huge", 40)},
                                  {1, 3, 0, "text"},
                                  {1, 2, 1, TavletRecord("sound", 5)},
                                  {1, 3, 1, "fine!"}});
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        SCOPED_TRACE(answer == PromptAnswer::Yes ? "repaired" : "opened as it is");
        const std::string path = PathOf(answer == PromptAnswer::Yes ? "repaired.tvx" : "as-is.tvx");
        WriteFileBytes(path, bytes);
        DatabaseSettings settings;
        TDatabase db(files_, prompt_, settings);
        prompt_.ScriptAnswer(answer);
        if (answer == PromptAnswer::Yes) {
            prompt_.ScriptAnswer(PromptAnswer::Ok);
        }
        std::string opened = path;
        ASSERT_TRUE(db.OpenTavletFile(opened));
        EXPECT_EQ(db.File(0).Rows().Count(), 2);
        EXPECT_EQ(db.File(0).LoadProblems().empty(), answer == PromptAnswer::Yes);
        EXPECT_EQ(ReadFileBytes(path) == bytes, answer == PromptAnswer::No);
        EXPECT_TRUE(prompt_.AllAnswersUsed());
    }
}

// A file that is not of the current format is left alone.
TEST_F(Repair, RefusesWhatIsNotACurrentFile) {
    const std::string path = PathOf("notes.tvx");
    WriteFileBytes(path, "just some text, not tavlets");
    const RepairReport report = RepairDataFile(files_, prompt_, path);
    EXPECT_FALSE(report.repaired);
    EXPECT_EQ(ReadFileBytes(path), "just some text, not tavlets");
    EXPECT_FALSE(files_.Exists(PathOf("notes.damaged.tvx")));
}

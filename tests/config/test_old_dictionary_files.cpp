// The previous version's word lists at the first start: asked about only when
// the user has none of the lists yet and an old one exists, the user's old
// lists before the machine's, each copied over the new path, and the first
// copy that fails named with the system's reason; a copy cut short by a kill
// or a power loss finished at the next start.

#include "ConfigFixture.h"
#include "config/OldDictionaryFiles.h"
#include "config/RegHive.h"
#include "config/TConfigManager.h"
#include "platform/fake/RecordingFileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

using namespace tavlets;
using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::IsEmpty;

namespace {

class OldDictionaryFiles : public ConfigFixture {
public:
    // An old list: its file (unless missing) and its path below one root.
    void Old(bool machine, const std::string& setting, const std::string& words,
             bool missing = false) {
        const std::string path =
            dir.Path(std::string(machine ? "oldmachine/" : "olduser/") + setting + ".tlx");
        if (!missing) {
            WriteText(path, words);
        }
        RegHive hive(Files(), machine ? MachineHivePath() : UserHivePath(),
                     machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER");
        hive.Refresh();
        hive.CreateKey(kOldDictionaryKey);
        hive.SetValue(kOldDictionaryKey, setting, RegValue::String(path));
        hive.Flush();
    }
    std::string New(const std::string& setting) { return config->Text(setting); }
    void Load() {
        config = std::make_unique<TConfigManager>(Context());
        config->ReadPrefLocation();
        config->LoadSettings(grp::All);
    }

    std::unique_ptr<TConfigManager> config;
};

TEST_F(OldDictionaryFiles, AskedAndCopiedAsTheOldAndNewListsAre) {
    const struct {
        const char* what;
        std::function<void(OldDictionaryFiles&)> setup;
        PromptAnswer answer;                       // Ok: no question expected
        const char* question;                      // the start of the question
        std::map<std::string, std::string> copied; // new list -> its words afterwards
    } cases[] = {
        {"no old lists", nullptr, PromptAnswer::Ok, nullptr, {}},
        {"two of the user's",
         [](OldDictionaryFiles& t) {
             t.Old(false, "American Include", "colour\r\n");
             t.Old(false, "British Exclude", "color\r\n");
             t.Old(true, "American Exclude", "machine's\r\n");
         },
         PromptAnswer::Yes,
         "Files from an older version of Tavlets containing included or excluded dictionary "
         "words have been found.\r\n\r\nDo you want to copy the include and excluded words to "
         "use with this version of Tavlets?",
         {{"American Include", "colour\r\n"}, {"British Exclude", "color\r\n"}}},
        {"one of the user's, declined",
         [](OldDictionaryFiles& t) { t.Old(false, "British Include", "kerb\r\n"); },
         PromptAnswer::No,
         "A file from an older version of Tavlets containing included or excluded dictionary "
         "words has been found.",
         {}},
        {"the user's named but gone: the machine's",
         [](OldDictionaryFiles& t) {
             t.Old(false, "American Include", "", true);
             t.Old(true, "American Exclude", "irregardless\r\n");
         },
         PromptAnswer::Yes,
         "A file from",
         {{"American Exclude", "irregardless\r\n"}}},
        {"a new list exists already",
         [](OldDictionaryFiles& t) {
             t.Old(false, "American Include", "colour\r\n");
             WriteText(t.New("British Exclude"), "mine\r\n");
         },
         PromptAnswer::Ok,
         nullptr,
         {{"British Exclude", "mine\r\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.Path(""));
        std::filesystem::create_directories(dir.Path(""));
        Load();
        if (c.setup) {
            c.setup(*this);
        }
        prompt = fake::ScriptedPrompt();
        if (c.question) {
            prompt.ScriptAnswer(c.answer);
        }
        CopyOldDictionaryFiles(*config, Files(), prompt, "Tavlets");
        if (c.question) {
            ASSERT_EQ(prompt.Asked().size(), 1u);
            EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets: Copy Old Dictionary Files");
            EXPECT_EQ(prompt.Asked()[0].text.rfind(c.question, 0), 0u) << prompt.Asked()[0].text;
            EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Question);
        } else {
            EXPECT_THAT(prompt.Asked(), IsEmpty());
        }
        for (const char* list : kWordListSettings) {
            const auto copied = c.copied.find(list);
            if (copied == c.copied.end()) {
                EXPECT_FALSE(std::filesystem::exists(New(list))) << list;
            } else {
                EXPECT_EQ(ReadText(New(list)), copied->second) << list;
            }
        }
    }
}

TEST_F(OldDictionaryFiles, TheFirstFailedCopyIsNamedAndTheRestLeft) {
    Load();
    Old(false, "American Include", "colour\r\n");
    Old(false, "American Exclude", "irregardless\r\n");
    const std::string folder =
        New("American Include").substr(0, New("American Include").rfind('/') + 1);
    files.readOnlyFolder = folder;
    prompt.ScriptAnswer(PromptAnswer::Yes);
    CopyOldDictionaryFiles(*config, Files(), prompt, "Tavlets");
    ASSERT_EQ(prompt.Asked().size(), 2u) << "one question, one error, no second error";
    EXPECT_EQ(prompt.Asked()[1].caption, "Tavlets: CopyOldDictionaryFiles");
    EXPECT_EQ(prompt.Asked()[1].icon, PromptIcon::Error);
    EXPECT_EQ(prompt.Asked()[1].text,
              "Error: Could not copy from this file:\r\n    \"" +
                  dir.Path("olduser/American Include.tlx") + "\"\r\n\r\nto this file:\r\n    \"" +
                  New("American Include") + "\"\r\n\r\ndue to this error: Permission denied");
    EXPECT_FALSE(std::filesystem::exists(New("American Exclude")));
}

// The copy cut after every file operation, as a kill and as a power loss
// leave the disk, then the program started again and Yes given to any
// question: every old list ends up in its new place whole, and a list the
// user has put in its place meanwhile is kept.
TEST_F(OldDictionaryFiles, ACopyCutAnywhereIsFinishedOrOfferedAgainAtTheNextStart) {
    Load();
    const std::map<std::string, std::string> oldLists = {{"American Include", "colour\r\n"},
                                                         {"American Exclude", "irregardless\r\n"},
                                                         {"British Exclude", "color\r\n"}};
    for (const auto& [list, words] : oldLists) {
        Old(false, list, words);
    }
    // One list kept in a folder of its own: its copy reaches the disk apart.
    std::filesystem::create_directories(dir.Path("elsewhere"));
    config->SetText("British Exclude", dir.Path("elsewhere/ExclBritish.tlx"));
    fake::RecordingFileSystem recording(Files());
    recording.TrackEveryFile();
    prompt.ScriptAnswer(PromptAnswer::Yes);
    CopyOldDictionaryFiles(*config, recording, prompt, "Tavlets");
    ASSERT_EQ(prompt.Asked().size(), 1u);
    ASSERT_GE(recording.Ops().size(), oldLists.size());

    const auto startAgain = [&] {
        fake::ScriptedPrompt again;
        again.ScriptAnswer(PromptAnswer::Yes);
        CopyOldDictionaryFiles(*config, Files(), again, "Tavlets");
        for (const fake::PromptRecord& asked : again.Asked()) {
            EXPECT_EQ(asked.caption, "Tavlets: Copy Old Dictionary Files") << asked.text;
        }
        return again.Asked().size();
    };
    const std::vector<fake::CrashState> crashes = recording.EveryCrash();
    RecordProperty("states", int(crashes.size()));
    for (const fake::CrashState& crash : crashes) {
        SCOPED_TRACE(crash.what);
        fake::PutOnDisk(crash.files);
        for (const auto& [list, words] : oldLists) {
            if (std::filesystem::exists(New(list))) {
                EXPECT_EQ(ReadText(New(list)), words) << "half copied: " << list;
            }
        }
        EXPECT_LE(startAgain(), 1u);
        for (const char* list : kWordListSettings) {
            const auto old = oldLists.find(list);
            if (old == oldLists.end()) {
                EXPECT_FALSE(std::filesystem::exists(New(list))) << list;
            } else {
                EXPECT_EQ(ReadText(New(list)), old->second) << list;
            }
        }
        EXPECT_FALSE(std::filesystem::exists(config->DictionaryFolder() + kOldListsCopyMarker))
            << "the copy is done";

        // The same cut, and before the next start the user makes a list
        // that was not copied yet.
        fake::PutOnDisk(crash.files);
        const auto missing = std::find_if(oldLists.begin(), oldLists.end(), [&](const auto& old) {
            return !std::filesystem::exists(New(old.first));
        });
        if (missing == oldLists.end()) {
            continue;
        }
        WriteText(New(missing->first), "mine\r\n");
        startAgain();
        EXPECT_EQ(ReadText(New(missing->first)), "mine\r\n");
        for (const auto& [list, words] : oldLists) {
            if (list != missing->first && std::filesystem::exists(New(list))) {
                EXPECT_EQ(ReadText(New(list)), words) << list;
            }
        }
    }
    for (const auto& [list, words] : oldLists) {
        EXPECT_EQ(ReadText(dir.Path("olduser/" + list + ".tlx")), words) << "the old list stays";
    }
}

} // namespace

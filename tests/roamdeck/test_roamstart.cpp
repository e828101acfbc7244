// The drive launcher: where it looks for the menu, in which order, over
// layouts of a drive built in a temporary folder (the folder standing for
// the drive's root); and the real program started from such a drive: it
// starts the menu in the menu's folder, or ends quietly when there is none.

#include "FakeDrive.h"

#include "RoamdeckSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

using tavlets::roamstart::FindRoamdeck;
using tavlets::roamstart::RoamdeckCandidates;
using tavlets::testing::FakeDrive;
namespace fs = std::filesystem;

TEST(RoamdeckSearch, CandidatesInOrder) {
    EXPECT_EQ(
        RoamdeckCandidates("/media/X/Other", "/media/X"),
        (std::vector<std::string>{
            "/media/X/Apps/Roamdeck/Roamdeck", "/media/X/Apps/Roamdeck/Roamdeck.exe",
            "/media/X/Apps/Roamdeck/Roamdeck", "/media/X/Apps/Roamdeck/Roamdeck.exe",
            "/media/X/Roamdeck/Roamdeck", "/media/X/Roamdeck/Roamdeck.exe", "/media/X/Roamdeck",
            "/media/X/Roamdeck.exe", "/media/X/Other/Roamdeck", "/media/X/Other/Roamdeck.exe"}));
    // At the drive's root ".." stays at the root, also on the system's root.
    EXPECT_EQ(RoamdeckCandidates("/media/X", "/media/X")[4], "/media/X/Roamdeck/Roamdeck");
    EXPECT_EQ(RoamdeckCandidates("/", "/")[6], "/Roamdeck");
    EXPECT_EQ(RoamdeckCandidates("/media/X/A/B/", "/media/X")[2],
              "/media/X/A/Apps/Roamdeck/Roamdeck");
}

TEST(RoamdeckSearch, TheFirstThatIsThereOnEachLayout) {
    const struct {
        const char* what;
        const char* launcherFolder;       // below the drive's root
        std::vector<std::string> menus;   // files placed, below the root
        std::vector<std::string> folders; // folders placed
        const char* expected;             // below the root; "" for none
    } cases[] = {
        {"from the root, the menu in its usual place",
         "",
         {"Apps/Roamdeck/Roamdeck"},
         {},
         "Apps/Roamdeck/Roamdeck"},
        {"from another folder, found through the drive",
         "Apps/Tools",
         {"Apps/Roamdeck/Roamdeck"},
         {},
         "Apps/Roamdeck/Roamdeck"},
        {"the menu at the root, from a folder below it", "Other", {"Roamdeck"}, {}, "Roamdeck"},
        {"a folder of the menu's own beside",
         "Other",
         {"Roamdeck/Roamdeck"},
         {},
         "Roamdeck/Roamdeck"},
        {"beside the launcher", "Other", {"Other/Roamdeck"}, {}, "Other/Roamdeck"},
        {"Apps beside the launcher's folder",
         "Deep/Other",
         {"Deep/Apps/Roamdeck/Roamdeck", "Roamdeck"},
         {},
         "Deep/Apps/Roamdeck/Roamdeck"},
        {"the drive's place before any relative one",
         "Other",
         {"Other/Roamdeck", "Roamdeck", "Apps/Roamdeck/Roamdeck"},
         {},
         "Apps/Roamdeck/Roamdeck"},
        {"a drive prepared elsewhere: .exe",
         "Other",
         {"Roamdeck/Roamdeck.exe"},
         {},
         "Roamdeck/Roamdeck.exe"},
        {"the plain name before .exe at one place",
         "Other",
         {"Roamdeck.exe", "Roamdeck/Roamdeck"},
         {},
         "Roamdeck/Roamdeck"},
        {"from the root, '..' stays on the drive",
         "",
         {"Roamdeck/Roamdeck"},
         {},
         "Roamdeck/Roamdeck"},
        {"a folder named like the menu is no menu",
         "Other",
         {"Other/Roamdeck.exe"},
         {"Apps/Roamdeck/Roamdeck", "Roamdeck"},
         "Other/Roamdeck.exe"},
        {"none anywhere", "Other", {"Other/roamdeck", "Apps/Roamdeck/Roamdeck.sh"}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDrive drive;
        const std::string root = drive.Root();
        for (const std::string& folder : c.folders) {
            fs::create_directories(root + "/" + folder);
        }
        for (const std::string& menu : c.menus) {
            drive.Write(root + "/" + menu, "#!/bin/sh\n");
        }
        const std::string self = root + "/" + c.launcherFolder;
        fs::create_directories(self);
        const auto found = FindRoamdeck(self, root);
        if (*c.expected == '\0') {
            EXPECT_FALSE(found) << *found;
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, root + "/" + c.expected);
        }
    }
}

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

// Runs the program with its error output joined to its output.
ProgramRun RunProgram(const std::string& program) {
    ProgramRun run;
    FILE* pipe = ::popen(("'" + program + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        run.output += buffer.data();
    }
    run.status = ::pclose(pipe);
    return run;
}

} // namespace

TEST(Roamstart, StartsTheMenuInItsOwnFolderAndEnds) {
    FakeDrive drive;
    const std::string root = drive.Root();
    fs::create_directories(root + "/Other");
    fs::copy_file(ROAMSTART, root + "/Other/roamstart");
    // The "menu" notes its folder and its arguments.
    drive.Write(
        root + "/Roamdeck/Roamdeck",
        "#!/bin/sh\npwd > started.tmp\necho \"$#\" >> started.tmp\nmv started.tmp started\n");
    fs::permissions(root + "/Roamdeck/Roamdeck", fs::perms::owner_all);
    drive.Write(root + "/Roamdeck.exe", "#!/bin/sh\ntouch wrong\n"); // a later place
    fs::permissions(root + "/Roamdeck.exe", fs::perms::owner_all);

    const ProgramRun run = RunProgram(root + "/Other/roamstart");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
    EXPECT_EQ(run.output, "");
    ASSERT_TRUE(FakeDrive::WaitFor([&] { return fs::exists(root + "/Roamdeck/started"); }, 5000));
    EXPECT_EQ(FakeDrive::Read(root + "/Roamdeck/started"),
              fs::canonical(root + "/Roamdeck").string() + "\n0\n");
    EXPECT_FALSE(fs::exists(root + "/Roamdeck/wrong"));
    EXPECT_FALSE(fs::exists(root + "/wrong"));
}

TEST(Roamstart, WithNoMenuItEndsSilently) {
    FakeDrive drive;
    const std::string root = drive.Root();
    fs::create_directories(root + "/Other/Roamdeck"); // a folder, not the menu
    fs::copy_file(ROAMSTART, root + "/Other/roamstart");
    const ProgramRun run = RunProgram(root + "/Other/roamstart");
    EXPECT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.output, "");
}

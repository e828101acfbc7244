// Where the bug reporter is found, for the ways the program is installed: a
// system install with the maker's shared programs, the reporter beside the
// program, a portable drive with its "Common Files" folder, and none at all.

#include "ConfigFixture.h"
#include "config/BugReporterPath.h"
#include "config/Globals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace tavlets::config;
using namespace tavlets::testing;

namespace {

class BugReporterPathTest : public ConfigFixture {};

TEST_F(BugReporterPathTest, SearchOrderPerInstallLayout) {
    const struct {
        const char* layout;
        TPrefLocation location;
        std::vector<std::string> present; // reporters on disk, under the root
        std::string expected;
    } cases[] = {
        // Installed: the maker's shared programs first, then beside the program.
        {"system, shared and beside",
         plRegistry,
         {"lib/Penwright Software Solutions/PSSBugRp", "lib/tavlets/PSSBugRp",
          "lib/Common Files/PSSBugRp"},
         "lib/Penwright Software Solutions/PSSBugRp"},
        {"system, beside only", plRegistry, {"lib/tavlets/PSSBugRp"}, "lib/tavlets/PSSBugRp"},
        {"system, drive layout only",
         plRegistry,
         {"lib/Common Files/PSSBugRp"},
         "lib/Common Files/PSSBugRp"},
        {"per-user location, beside and drive",
         plUserRegistry,
         {"lib/tavlets/PSSBugRp", "lib/Common Files/PSSBugRp"},
         "lib/tavlets/PSSBugRp"},
        {"files beside the program, all three",
         plFile,
         {"lib/Penwright Software Solutions/PSSBugRp", "lib/tavlets/PSSBugRp",
          "lib/Common Files/PSSBugRp"},
         "lib/Penwright Software Solutions/PSSBugRp"},
        // None: the last candidate, which does not exist.
        {"system, none", plRegistry, {}, "lib/Common Files/PSSBugRp"},
        // A folder of the reporter's name is not the reporter.
        {"system, a folder in the way",
         plRegistry,
         {"lib/Penwright Software Solutions/PSSBugRp/", "lib/tavlets/PSSBugRp"},
         "lib/tavlets/PSSBugRp"},
        // Portable drive: the drive's own places first.
        {"drive, all three",
         plOnUSB,
         {"lib/Common Files/PSSBugRp", "lib/tavlets/PSSBugRp",
          "lib/Common Files/Penwright Software Solutions/PSSBugRp"},
         "lib/Common Files/PSSBugRp"},
        {"drive, beside and shared",
         plOnUSB,
         {"lib/tavlets/PSSBugRp", "lib/Common Files/Penwright Software Solutions/PSSBugRp"},
         "lib/tavlets/PSSBugRp"},
        {"drive, shared only",
         plOnUSB,
         {"lib/Common Files/Penwright Software Solutions/PSSBugRp"},
         "lib/Common Files/Penwright Software Solutions/PSSBugRp"},
        {"drive, none", plOnUSB, {}, "lib/Common Files/Penwright Software Solutions/PSSBugRp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const std::string root = dir.Path("root/");
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "lib/tavlets");
        for (const std::string& file : c.present) {
            if (file.ends_with("/")) {
                std::filesystem::create_directories(root + file);
            } else {
                WriteText(root + file, "#!/bin/sh\n");
            }
        }
        Globals globals(files, folders, system, root + "lib/tavlets/");
        globals.SetPrefLocation(c.location);
        EXPECT_EQ(GetBugReporterPath(globals), root + c.expected);
    }
}

TEST_F(BugReporterPathTest, TheProgramFolderMayBeGivenWithoutSlashOrWithDotDot) {
    const std::string root = dir.Path("root/");
    WriteText(root + "lib/tavlets/PSSBugRp", "#!/bin/sh\n");
    Globals globals(files, folders, system, root + "lib/other/../tavlets");
    EXPECT_EQ(GetBugReporterPath(globals), root + "lib/tavlets/PSSBugRp");
    EXPECT_EQ(
        BugReporterCandidates(plOnUSB, "/media/E/Apps/Tavlets", "/media/E/Apps/Common Files/"),
        (std::vector<std::string>{
            "/media/E/Apps/Common Files/PSSBugRp", "/media/E/Apps/Tavlets/PSSBugRp",
            "/media/E/Apps/Common Files/Penwright Software Solutions/PSSBugRp"}));
}

} // namespace

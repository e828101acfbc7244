// Tavlet files opening with the program: the user's mimeapps.list, the
// program's desktop entry, and what other lists and programs say.

#include "ConfigFixture.h"
#include "config/KeyFile.h"
#include "config/MimeAssociation.h"
#include "platform/ReadSmallFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class FileAssociationTest : public ConfigFixture {
protected:
    FileAssociationTest() {
        system.env["XDG_CONFIG_DIRS"] = dir.Path("etc/xdg");
        system.env["XDG_DATA_DIRS"] = dir.Path("usr/share");
    }
    std::string MimeApps() const { return dir.Path("home/.config/mimeapps.list"); }
    std::string UserAppEntry() const {
        return dir.Path("home/.local/share/applications/com.penwright.Tavlets.desktop");
    }
    std::string Default(const std::string& path) const {
        return KeyFile(ReadText(path))
            .Get("Default Applications", "application/x-tavlets")
            .value_or("(none)");
    }
};

TEST_F(FileAssociationTest, SetDetectedAndRestoredAfterAnotherProgramTookIt) {
    auto cfg = MakeBase();
    EXPECT_FALSE(cfg->IsFileAssociated());
    ASSERT_TRUE(cfg->SetFileAssociation());
    EXPECT_EQ(Default(MimeApps()), "com.penwright.Tavlets.desktop;");
    EXPECT_EQ(KeyFile(ReadText(MimeApps())).Get("Added Associations", "application/x-tavlets"),
              "com.penwright.Tavlets.desktop;");
    // No entry installed: the user gets one that opens files with this program.
    const std::string entry = ReadText(UserAppEntry());
    EXPECT_THAT(entry, HasSubstr("Exec=" + ProgramFolder() + "tavlet.exe /F %f\n"));
    EXPECT_THAT(entry, HasSubstr("MimeType=application/x-tavlets;\n"));
    EXPECT_TRUE(cfg->IsFileAssociated());

    // Another program makes itself the default.
    KeyFile list(ReadText(MimeApps()));
    list.Set("Default Applications", "application/x-tavlets", "other.desktop;");
    WriteText(MimeApps(), list.Text());
    EXPECT_FALSE(cfg->IsFileAssociated());
    ASSERT_TRUE(cfg->SetFileAssociation());
    EXPECT_EQ(Default(MimeApps()), "com.penwright.Tavlets.desktop;other.desktop;");
    EXPECT_TRUE(cfg->IsFileAssociated());

    // Our entry gone: the default names nothing that opens the files.
    std::filesystem::remove(UserAppEntry());
    EXPECT_FALSE(cfg->IsFileAssociated());
    EXPECT_TRUE(prompt.Asked().empty());
}

// Every line of the user's list that is not ours stays as it was.
TEST_F(FileAssociationTest, OtherTypesCommentsAndRemovalsAreKept) {
    const std::string before = "# my own notes\n"
                               "[Default Applications]\n"
                               "text/plain=mousepad.desktop;\n"
                               "application/x-tavlets=other.desktop\n"
                               "\n"
                               "[Removed Associations]\n"
                               "application/x-tavlets=com.penwright.Tavlets.desktop;x.desktop;\n"
                               "image/png=gimp.desktop;\n";
    WriteText(MimeApps(), before);
    auto cfg = MakeBase();
    EXPECT_FALSE(cfg->IsFileAssociated());
    ASSERT_TRUE(cfg->SetFileAssociation());
    EXPECT_EQ(ReadText(MimeApps()),
              "# my own notes\n"
              "[Default Applications]\n"
              "text/plain=mousepad.desktop;\n"
              "application/x-tavlets=com.penwright.Tavlets.desktop;other.desktop;\n"
              "\n"
              "[Removed Associations]\n"
              "application/x-tavlets=x.desktop;\n"
              "image/png=gimp.desktop;\n"
              "\n"
              "[Added Associations]\n"
              "application/x-tavlets=com.penwright.Tavlets.desktop;\n");
    EXPECT_TRUE(cfg->IsFileAssociated());
}

// A desktop's own list comes before the general one; the machine's lists
// count only when the user's name no default.
TEST_F(FileAssociationTest, ListsAreReadInTheirOrderOfPrecedence) {
    system.env["XDG_CURRENT_DESKTOP"] = "ubuntu:GNOME";
    WriteText(dir.Path("usr/share/applications/com.penwright.Tavlets.desktop"),
              AppEntryText("/usr/lib/tavlets/tavlet"));
    WriteText(dir.Path("etc/xdg/mimeapps.list"),
              "[Default Applications]\napplication/x-tavlets=com.penwright.Tavlets.desktop;\n");
    auto cfg = MakeBase();
    EXPECT_TRUE(cfg->IsFileAssociated());
    WriteText(dir.Path("home/.config/gnome-mimeapps.list"),
              "[Default Applications]\napplication/x-tavlets=other.desktop;\n");
    EXPECT_FALSE(cfg->IsFileAssociated());

    ASSERT_TRUE(cfg->SetFileAssociation());
    EXPECT_EQ(Default(dir.Path("home/.config/gnome-mimeapps.list")),
              "com.penwright.Tavlets.desktop;other.desktop;");
    EXPECT_EQ(Default(MimeApps()), "com.penwright.Tavlets.desktop;");
    EXPECT_TRUE(cfg->IsFileAssociated());
    // The installed entry serves; the user gets no copy of it.
    EXPECT_FALSE(std::filesystem::exists(UserAppEntry()));
}

TEST_F(FileAssociationTest, WithoutTheRightNothingIsWrittenAndTheUserIsTold) {
    files.readOnlyFolder = dir.Path("home/.config/");
    auto cfg = MakeBase();
    EXPECT_FALSE(cfg->SetFileAssociation());
    EXPECT_FALSE(std::filesystem::exists(MimeApps()));
    EXPECT_FALSE(std::filesystem::exists(UserAppEntry()));
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets");
    EXPECT_EQ(prompt.Asked()[0].icon, tavlets::PromptIcon::Error);
    EXPECT_EQ(prompt.Asked()[0].text,
              "Cannot modify file associations for \".TVX\" filetype.  You do not have the "
              "necessary permissions to perform this task.  Please contact your system "
              "administrator for more details.");
    EXPECT_FALSE(cfg->IsFileAssociated());
}

// The user's list of associations far larger than any is not read, so it
// is not replaced either: the associations it may hold for other types stay.
TEST_F(FileAssociationTest, AListOverTheBoundIsLeftAsItIs) {
    const std::uintmax_t huge = tavlets::platform::MaxSmallFileBytes + 1;
    std::filesystem::create_directories(dir.Path("home/.config"));
    WriteText(MimeApps(), "[Default Applications]\ntext/plain=editor.desktop;\n");
    std::filesystem::resize_file(MimeApps(), huge);
    auto cfg = MakeBase();
    EXPECT_FALSE(cfg->IsFileAssociated());
    EXPECT_FALSE(cfg->SetFileAssociation());
    EXPECT_EQ(std::filesystem::file_size(MimeApps()), huge);
    EXPECT_FALSE(std::filesystem::exists(UserAppEntry()));
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].icon, tavlets::PromptIcon::Error);
}

} // namespace

// The notice shown while the administrator's password is asked, and the
// runner that starts prefhelper through the launcher (here a stand-in for
// pkexec that runs the helper or refuses as pkexec does).

#include "../config/TempDir.h"

#include "TElevatedRunner.h"
#include "TfrmUACMessage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include <cerrno>
#include <filesystem>

using namespace tavlets;
using namespace tavlets::testing;
using ::testing::ElementsAre;

namespace {

TEST(UACMessage, FadesOutAndBackInOverEightyTicks) {
    const std::pair<int, int> cases[] = {{0, 255},  {39, 255}, {40, 250}, {50, 200}, {59, 155},
                                         {60, 160}, {70, 210}, {79, 255}, {80, 255}, {120, 250}};
    for (const auto& [tick, opacity] : cases) {
        EXPECT_EQ(ui::TfrmUACMessage::OpacityAt(tick), opacity) << tick;
    }
    EXPECT_EQ(ui::TfrmUACMessage::kTickMs, 12);
}

TEST(UACMessage, BorderlessOnTopWithHeadingDescriptionAndInstruction) {
    QWidget owner;
    ui::TfrmUACMessage notice(&owner, QStringLiteral("Tavlets"),
                              QStringLiteral("Setting startup shortcut"));
    notice.ShowNow();
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.size(), QSize(325, 120));
    EXPECT_TRUE(notice.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(notice.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(notice.Heading(), "Tavlets");
    EXPECT_EQ(notice.Description(), "Setting startup shortcut");
    EXPECT_TRUE(notice.Instruction().contains("password"));
}

class ElevatedRunnerTest : public ::testing::Test {
protected:
    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = dir.Path(name);
        WriteText(path, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    platform::ElevatedRun Run(const std::string& helper) {
        return {helper, "Tavlets", "Saving", {"/cmdline:/F\"a b.tvx\" $(id) `id`", "/delay:5"}};
    }
    TempDir dir;
};

TEST_F(ElevatedRunnerTest, HelperGetsItsArgumentsAsTheyAreAndItsStatusComesBack) {
    const std::string launcher = Script("launcher", "exec \"$@\"");
    const std::string args = dir.Path("args");
    const std::string helper =
        Script("prefhelper", "for a in \"$@\"; do printf '%s|' \"$a\" >> '" + args + "'; done");
    ui::TElevatedRunner runner(QString::fromStdString(launcher));
    EXPECT_EQ(runner.Run(Run(helper)), 0);
    EXPECT_EQ(ReadText(args), "/cmdline:/F\"a b.tvx\" $(id) `id`|/delay:5|");

    const struct {
        std::string launcherBody;
        std::string helperBody;
        int result;
    } cases[] = {
        {"exec \"$@\"", "exit 22", EINVAL}, {"exec \"$@\"", "exit 13", EACCES},
        {"exit 126", "exit 0", EACCES}, // the password was not given
        {"exit 127", "exit 0", EACCES},     {"exec \"$@\"", "kill -9 $$", EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launcherBody + " / " + c.helperBody);
        ui::TElevatedRunner other(QString::fromStdString(Script("launcher2", c.launcherBody)));
        EXPECT_EQ(other.Run(Run(Script("helper2", c.helperBody))), c.result);
    }
}

TEST_F(ElevatedRunnerTest, MissingHelperOrLauncherIsErrorTwo) {
    const std::string launcher = Script("launcher", "exec \"$@\"");
    ui::TElevatedRunner runner(QString::fromStdString(launcher));
    EXPECT_EQ(runner.Run(Run(dir.Path("prefhelper"))), ENOENT);
    ui::TElevatedRunner noLauncher(QString::fromStdString(dir.Path("pkexec")));
    EXPECT_EQ(noLauncher.Run(Run(Script("prefhelper", "exit 0"))), ENOENT);
    ui::TElevatedRunner notOnPath(QStringLiteral("no-such-launcher-anywhere"));
    EXPECT_EQ(notOnPath.Run(Run(dir.Path("prefhelper"))), ENOENT);
}

} // namespace

// Starting the setup wizard beside the program: none there is no error, one
// that cannot be started says why, and one that runs is waited for with no
// arguments while the program's own events go on.

#include "shell/StartWizRun.h"

#include "../config/TempDir.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tavlets::shell;
using namespace tavlets::testing;

namespace {

void Script(const std::string& path, const std::string& body, mode_t mode) {
    WriteText(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), mode);
}

} // namespace

TEST(StartWizRun, MissingFailedOrEnded) {
    TempDir dir;
    std::string error;
    EXPECT_EQ(RunStartWiz(dir.Path(), error), WizardRun::Missing);
    std::filesystem::create_directories(dir.Path("startwiz"));
    EXPECT_EQ(RunStartWiz(dir.Path(), error), WizardRun::Missing) << "a folder is no wizard";
    std::filesystem::remove(dir.Path("startwiz"));

    Script(dir.Path("startwiz"), "exit 0\n", 0644);
    EXPECT_EQ(RunStartWiz(dir.Path(), error), WizardRun::Failed);
    EXPECT_FALSE(error.empty());

    // The wizard records its arguments and takes its time; the program's
    // timers go on meanwhile.
    const std::string record = dir.Path("args");
    Script(dir.Path("startwiz"),
           "printf '%s|' \"$@\" > '" + record + "'; echo $# >> '" + record +
               "'; sleep 0.5; exit 3\n",
           0755);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    error.clear();
    EXPECT_EQ(RunStartWiz(dir.Path(), error), WizardRun::Ended) << error;
    EXPECT_GE(clock.elapsed(), 450) << "it waits until the wizard has ended";
    EXPECT_GE(ticks, 5) << "events are handled while it waits";
    EXPECT_EQ(ReadText(record), "|0\n") << "no arguments";
}

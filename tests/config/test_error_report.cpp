#include "ConfigFixture.h"
#include "common/CallTrail.h"
#include "config/TDebugLog.h"
#include "config/TErrorReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

class ErrorReportTest : public ConfigFixture {
protected:
    void SetUp() override {
        base = MakeBase();
        std::filesystem::create_directories(dir.Path("home/Documents"));
        std::filesystem::create_directories(dir.Path("tmp"));
    }
    std::unique_ptr<TConfigBase> base;
};

TEST_F(ErrorReportTest, DebugLogWritesOnlyWhenOnAndReportsItsOwnFailure) {
    TDebugLog log(files, prompt, dir.Path("home/Documents/"));
    EXPECT_EQ(log.Path(), dir.Path("home/Documents/TavletsDebug.log"));
    log.LogIt("Start: FormClose");
    EXPECT_FALSE(std::filesystem::exists(log.Path()));

    log.SetEnabled(true);
    log.LogIt("Start: FormClose");
    log.LogIt("FormClose: End");
    EXPECT_EQ(ReadText(log.Path()), "Start: FormClose\r\nFormClose: End\r\n");
    EXPECT_THAT(prompt.Asked(), IsEmpty());

    TDebugLog lost(files, prompt, dir.Path("no/such/"));
    lost.SetEnabled(true);
    lost.LogIt("x");
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_THAT(prompt.Asked()[0].text, StartsWith("LogIt Error: \r\n"));
    EXPECT_THAT(prompt.Asked()[0].text,
                HasSubstr("\r\n\r\nDebugLogFile: " + dir.Path("no/such/TavletsDebug.log")));
}

TEST_F(ErrorReportTest, ReportLocationFallsBackToTheTemporaryFolder) {
    TErrorReport report(base->GetGlobals(), "tavlet");
    report.InitialLocation();
    EXPECT_EQ(report.ReportFile(), dir.Path("tmp/Error - tavlet.txt"));

    report.SetFatalErrorPath(dir.Path("crash/reports/"));
    EXPECT_EQ(report.ReportFile(), dir.Path("crash/reports/Error - tavlet.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("crash/reports")));
    // No probe file is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path("crash/reports")));

    MachineReadOnly(); // a folder this user may not create
    report.SetFatalErrorPath(dir.Path("etc/xdg/crash/"));
    EXPECT_EQ(report.ReportFile(), dir.Path("tmp/Error - tavlet.txt"));
    EXPECT_EQ(tavlets::TrailGet(), "");
}

TEST_F(ErrorReportTest, SaveErrorWritesTheLinesInOrder) {
    TErrorReport report(base->GetGlobals(), "tavlet");
    report.InitialLocation();
    const TStartSnapshot snapshot{"3.0.0.0", "Linux 12", "Debian GNU/Linux 12", 8000, 5000};
    TErrorDetails error{"/opt/tavlets/tavlet",
                        {"/HIDE", "/F", "a.tvx"},
                        "13/12/2026 14:05:06",
                        "std::runtime_error",
                        "boom",
                        0xAB12,
                        {"frame one", "frame two"},
                        4000};
    ASSERT_TRUE(report.SaveError(snapshot, error));
    EXPECT_EQ(ReadText(report.ReportFile()),
              "/opt/tavlets/tavlet\r\n/HIDE /F a.tvx \r\n\r\n13/12/2026 14:05:06\r\n3.0.0.0\r\n"
              "Linux 12\r\nDebian GNU/Linux 12\r\n8000\r\n5000\r\n4000\r\n\r\n"
              "std::runtime_error\r\nboom\r\n0x0000AB12\r\n\r\nframe one\r\nframe two\r\n");

    // A clean write leaves the trail as it found it.
    const std::string saved = tavlets::TrailEnter("Outer");
    ASSERT_TRUE(report.SaveError(snapshot, error));
    EXPECT_EQ(tavlets::TrailGet(), "Outer");
    tavlets::TrailLeave(saved);
}

TEST_F(ErrorReportTest, SaveErrorFailureIsRecordedInTheTrail) {
    MachineReadOnly();
    std::filesystem::create_directories(dir.Path("etc/xdg/r"));
    tavlets::fake::FakeFolders readOnlyTemp = folders;
    readOnlyTemp.temp = dir.Path("etc/xdg/r/");
    Globals globals(files, readOnlyTemp, system, ProgramFolder());
    TErrorReport report(globals, "tavlet");
    report.SetFatalErrorPath(dir.Path("etc/xdg/r/")); // even the fallback refuses
    const std::string saved = tavlets::TrailEnter("Outer");
    EXPECT_FALSE(report.SaveError({}, {}));
    // A routine that caught an error leaves its name on the trail.
    EXPECT_EQ(tavlets::TrailGet(), "OuterFatalError.SaveError");
    tavlets::TrailLeave(saved);
}

} // namespace

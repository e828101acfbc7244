// The diagnostics window's Save: the sections in their order with the fields
// padded to one column, ".txt" added to a name without extension, a cancelled
// dialog writing nothing and a file that cannot be written reported; the
// printers' caption; F1's text.

#include "shell/TfrmMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tavlets::shell;

namespace {

// Fills every field the save text prints. "Common Application Data #2" is longer than the label
// column, so its value follows with no space at all. The empty GlobExtraError value shows that the
// padding is written even when nothing follows it.
TMonitorInfo SampleInfo() {
    TMonitorInfo info;
    info.programName = "Tavlets";
    info.programVersion = "3.0.0.0";
    info.programPath = "/usr/lib/tavlets/";
    info.prefLocation = "Registry";
    info.osVersion = "Debian GNU/Linux 12";
    info.reportNumber = 4;
    info.crashReportPath = "/home/ann/crash/";
    info.globalVariables = {{"hKey", "12"}, {"Suspended", "False"}};
    info.otherFlags = {{"Number of Uses", "7"}, {"GlobExtraError", ""}};
    info.windowsVariables = {{"My Documents", "/home/ann/Documents/"},
                             {"Common Application Data #2", "/etc/xdg/"}};
    info.printers = {"Office", "Laser 2"};
    info.currentPrinter = 2;
    return info;
}

// Opens in binary mode so the "\r\n" line ends are compared as written, with no newline
// translation by the stream.
std::string Read(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MonitorSave, TheSectionsInOrderWithTheirFields) {
    // Each label, colon included, is padded to 22 characters after a two-space indent, so every
    // value starts at column 24. "  Program Name:" is 15 characters, then 9 spaces. Every line
    // ends in CRLF, and every section, the last included, ends with a blank line. "Crash Reports"
    // is the one heading without a colon. Printers are listed by name only.
    const std::string expected = "Program Information:\r\n"
                                 "  Program Name:         Tavlets\r\n"
                                 "  Program Version:      3.0.0.0\r\n"
                                 "  Program Path:         /usr/lib/tavlets/\r\n"
                                 "  Preferences Location: Registry\r\n"
                                 "\r\n"
                                 "Computer Information:\r\n"
                                 "  OS Version:           Debian GNU/Linux 12\r\n"
                                 "\r\n"
                                 "Crash Reports\r\n"
                                 "  Report Number:        4\r\n"
                                 "  Crash Report Path:    /home/ann/crash/\r\n"
                                 "\r\n"
                                 "Global Variables:\r\n"
                                 "  hKey:                 12\r\n"
                                 "  Suspended:            False\r\n"
                                 "\r\n"
                                 "Other Variables:\r\n"
                                 "  Number of Uses:       7\r\n"
                                 "  GlobExtraError:       \r\n"
                                 "\r\n"
                                 "Windows Variables:\r\n"
                                 "  My Documents:         /home/ann/Documents/\r\n"
                                 "  Common Application Data #2:/etc/xdg/\r\n"
                                 "\r\n"
                                 "Printers (2 of 2):\r\n"
                                 "  Office\r\n"
                                 "  Laser 2\r\n"
                                 "\r\n";
    EXPECT_EQ(MonitorSaveText(SampleInfo()), expected);
}

TEST(MonitorSave, SaveWritesTheFileAddingTxtWhenTheNameHasNoExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string chosen;
    std::vector<std::pair<QString, bool>> shown;
    // The first action chooses the file name, and an empty result means the dialog was cancelled.
    // The second shows a message with a caption, a text and an error flag.
    TMonitorActions actions{[&] { return chosen; },
                            [&](const QString&, const QString& text, bool error) {
                                shown.push_back({text, error});
                            }};
    TfrmMonitor monitor(SampleInfo(), actions);
    const std::string text = MonitorSaveText(SampleInfo());

    // chosen is still empty here, so the save is treated as cancelled: it returns false and leaves
    // the folder empty.
    EXPECT_FALSE(monitor.Save()); // cancelled
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    const struct {
        const char* name;
        const char* written;
    } cases[] = {
        {"info", "info.txt"}, {"info.log", "info.log"}, {"my.notes/info", "my.notes/info.txt"}};
    QDir(dir.path()).mkdir("my.notes");
    for (const auto& c : cases) {
        chosen = dir.filePath(c.name).toStdString();
        EXPECT_TRUE(monitor.Save()) << c.name;
        EXPECT_EQ(Read(dir.filePath(c.written)), text) << c.name;
    }
    // Only the name with ".txt" added is written, never the bare name the chooser returned.
    EXPECT_FALSE(QFile::exists(dir.filePath("info")));
    // A successful save shows no message at all.
    EXPECT_TRUE(shown.empty());

    // The folder does not exist, so the write fails. Save returns false and reports one error.
    chosen = dir.filePath("no such folder/info").toStdString();
    EXPECT_FALSE(monitor.Save());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].second);
    // The reported path already carries ".txt", so the extension is added before the write is
    // tried.
    EXPECT_TRUE(shown[0].first.contains("no such folder/info.txt")) << shown[0].first.toStdString();
}

TEST(MonitorSave, PrintersCaptionAndF1) {
    TMonitorInfo info = SampleInfo();
    std::vector<std::pair<QString, QString>> shown;
    // No chooser is given because this test never saves. Only the message action is needed, for
    // F1.
    TfrmMonitor monitor(info, {nullptr, [&](const QString& caption, const QString& text, bool) {
                                   shown.push_back({caption, text});
                               }});
    // Set 3 is the printer list. Its caption becomes the column header, and each printer name
    // becomes a row.
    monitor.ShowSet(3);
    EXPECT_EQ(monitor.Rows()->headerItem()->text(0), "Printers (2 of 2):");
    ASSERT_EQ(monitor.Rows()->topLevelItemCount(), 2);
    EXPECT_EQ(monitor.Rows()->topLevelItem(1)->text(0), "Laser 2");
    // The first number in the caption is the current printer's position counted from 1. For
    // example, currentPrinter 2 with two printers gives "2 of 2", and 0 gives "0 of 2".
    info.currentPrinter = 0; // no default printer
    EXPECT_EQ(PrintersCaption(info), "Printers (0 of 2):");
    info.printers.clear();
    // With no printers, a current printer of 1 still gives 0, so the first number never exceeds
    // the count.
    info.currentPrinter = 1;
    EXPECT_EQ(PrintersCaption(info), "Printers (0 of 0):");
    // The count at start says the same, also when no print system answered (-1).
    for (const auto& [counted, text] :
         std::vector<std::pair<int, std::string>>{{-1, "0"}, {0, "0"}, {2, "2"}}) {
        EXPECT_EQ(PrinterCountText(counted), text) << counted;
    }

    // The key press goes straight to the window through sendEvent, so no focus or shown window is
    // needed for F1 to reach the message action.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&monitor, &f1);
    ASSERT_EQ(shown.size(), 1u);
    // The caption puts the program name in front of the window title "Tavlets Program
    // Information", so the name appears twice.
    EXPECT_EQ(shown[0].first, "Tavlets Tavlets Program Information");
    EXPECT_EQ(shown[0].second,
              "The Tavlets Program Information window displays operating information and "
              "diagnostics that may be used \r\nwhen providing technical support for Tavlets."
              "\r\n\r\nYou should only access these diagnostics when resolving specific problems "
              "with Tavlets.");
}

} // namespace

namespace {

// "Chan&ge" is off until the program gives the change; a change shows (and
// saves) the new location, one that did not happen leaves the old one.
TEST(MonitorChange, ButtonOffUntilGivenThenShowsTheNewLocation) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath("info.txt").toStdString();
    // The chooser always returns the same file, and no message action is given because nothing
    // here should fail.
    TfrmMonitor monitor(SampleInfo(), {[&] { return file; }, nullptr});
    // The change button stays disabled until SetChangeLocation supplies a way to make the change.
    EXPECT_FALSE(monitor.ChangeButton()->isEnabled());

    // The first answer is empty, meaning no change took place, and the second names the new
    // location. calls indexes into the list and counts the clicks.
    std::vector<std::string> answers{"", "File"};
    int calls = 0;
    monitor.SetChangeLocation([&] { return answers[std::size_t(calls++)]; });
    ASSERT_TRUE(monitor.ChangeButton()->isEnabled());
    monitor.ChangeButton()->click();
    // An empty answer leaves the location shown before the click.
    EXPECT_EQ(monitor.LocationText(), "Registry");
    monitor.ChangeButton()->click();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(monitor.LocationText(), "File");
    // The saved text takes the changed location, not the one the window was built with.
    ASSERT_TRUE(monitor.Save());
    EXPECT_NE(Read(QString::fromStdString(file)).find("Preferences Location: File"),
              std::string::npos);
}

} // namespace

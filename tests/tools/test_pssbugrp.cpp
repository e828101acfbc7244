// The bug reporter in both of its modes: after an error it reads the report
// named on its command line, says what happened, shows the report on request,
// copies and saves it, and hands a new message to the mail program (attached
// where the opener takes files, pasted otherwise) without sending anything
// itself; in configure mode it keeps the sender's name and address in its own
// settings and refuses an address that is not one.

#include "ReporterArguments.h"
#include "TReportCounter.h"
#include "TReporterSettings.h"
#include "TfrmBugReport.h"
#include "TfrmReporterSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "config/RegHive.h"
#include "platform/FileSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/XdgFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include <vector>

using namespace tavlets::tools;

namespace {

// Sample report with CRLF line ends. The summary and the mail subject take the exception class and
// message lines from it, and the details view shows it with \r\n turned into \n.
const char* const kReport = "/usr/lib/tavlets/tavlet\r\n"
                            "/F /home/ann/mine.tvx \r\n"
                            "\r\n"
                            "14/12/2026 17:00:01\r\n"
                            "3.0.0.0\r\n"
                            "Linux 12.00.0000 \r\n"
                            "Debian GNU/Linux 12\r\n"
                            "8000000\r\n"
                            "4000000\r\n"
                            "3900000\r\n"
                            "\r\n"
                            "tavlets::shell::EAccessViolation\r\n"
                            "This is an intentionally generated crash. This is a test.\r\n"
                            "0x00000000\r\n"
                            "\r\n"
                            "tavlet(+0x1234)\r\n";

// Report mode needs product, key and report file. A trailing space on the product announces a
// trail, and the trail is rebuilt from the remaining arguments joined with spaces. Two arguments,
// product and web address, give configure mode. No arguments, a product alone, a blank product or
// an empty report file give Invalid.
TEST(ReporterArguments, ModesFromTheArguments) {
    const struct {
        std::vector<std::string> args;
        ReporterMode mode;
        std::string product, reportFile, trail, webSite;
    } cases[] = {
        {{"Tavlets", "Software\\Penwright Software Solutions\\Tavlets 3", "/tmp/r.txt"},
         ReporterMode::Report,
         "Tavlets",
         "/tmp/r.txt",
         "",
         ""},
        // With a trail: the product ends with a space and the trail comes after two.
        {{"Tavlets ", "Software\\Penwright Software Solutions\\Tavlets 3", "/tmp/r.txt",
          " TMainWin.IncomingTVKeyEngine.Play"},
         ReporterMode::Report,
         "Tavlets",
         "/tmp/r.txt",
         "TMainWin.IncomingTVKeyEngine.Play",
         ""},
        // A trail split at its spaces by a command line comes back whole.
        {{"Tavlets ", "key", "/tmp/r.txt", "", "Open", "file"},
         ReporterMode::Report,
         "Tavlets",
         "/tmp/r.txt",
         "Open file",
         ""},
        {{"Tavlets", "https://www.tavlets.com/"},
         ReporterMode::Configure,
         "Tavlets",
         "",
         "",
         "https://www.tavlets.com/"},
        {{}, ReporterMode::Invalid, "", "", "", ""},
        {{"Tavlets"}, ReporterMode::Invalid, "Tavlets", "", "", ""},
        {{" ", "https://www.tavlets.com/"}, ReporterMode::Invalid, "", "", "", ""},
        {{"Tavlets", "key", ""}, ReporterMode::Invalid, "Tavlets", "", "", ""},
    };
    // Fields are compared only for valid modes; the argument count labels a failure.
    for (const auto& c : cases) {
        const TReporterArguments parsed = ParseReporterArguments(c.args);
        EXPECT_EQ(parsed.mode, c.mode) << c.args.size();
        if (c.mode != ReporterMode::Invalid) {
            EXPECT_EQ(parsed.product, c.product);
            EXPECT_EQ(parsed.reportFile, c.reportFile);
            EXPECT_EQ(parsed.trail, c.trail);
            EXPECT_EQ(parsed.webSite, c.webSite);
        }
    }
}

TEST(ReporterArguments, OnlyWebAddressesAreOpenedAsTheMakersPage) {
    const std::string fallback = "https://www.tavlets.com/";
    EXPECT_EQ(WebPageOrDefault("https://example.com/x", fallback), "https://example.com/x");
    // Surrounding spaces are trimmed and the scheme is matched without regard to case.
    EXPECT_EQ(WebPageOrDefault(" HTTP://example.com/ ", fallback), "HTTP://example.com/");
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                                "https:// spaced", "", "https://"}) {
        // Other schemes, bare paths, a space inside the address, an empty host or an empty string
        // all fall back to the default page.
        EXPECT_EQ(WebPageOrDefault(refused, fallback), fallback) << refused;
    }
}

// The fixture records every call the window makes through TDesktopActions, so no mail program,
// browser or file dialog is started.
class BugReporter : public ::testing::Test {
protected:
    // A failed ASSERT here stops the test before a window is built on a missing report.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QFile file(reportFile_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kReport);
    }

    // WriteOnly truncates, so the new bytes replace the whole report.
    void WriteReport(const QByteArray& bytes) {
        QFile file(reportFile_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The lambdas capture this, so the fixture must outlive the returned actions. mailOpens_
    // decides whether opening mail succeeds. attachFiles chooses between attaching the report and
    // pasting it into the body.
    TDesktopActions Recording(bool attachFiles) {
        TDesktopActions actions;
        actions.attachFiles = attachFiles;
        actions.openMail = [this](const TMailMessage& m) {
            mails_.push_back(m);
            return mailOpens_;
        };
        actions.openUrl = [this](const QUrl& url) {
            urls_.push_back(url);
            return true;
        };
        // Returns saveAs_, which is empty until a test sets it; an empty answer acts as a
        // cancelled dialog and SaveReportAs returns false.
        actions.chooseSaveFile = [this](const QString& suggested) {
            suggested_ = suggested;
            return saveAs_;
        };
        return actions;
    }
    // With a trail, the product gets a trailing space and the trail a leading one, matching the
    // rule ParseReporterArguments checks.
    TReporterArguments Arguments(const std::string& trail = "") {
        return ParseReporterArguments({trail.empty() ? "Tavlets" : "Tavlets ", "key",
                                       reportFile_.toStdString(),
                                       trail.empty() ? "" : " " + trail});
    }

    // dir_ must be declared before reportFile_ and settingsFile_, because their initialisers call
    // dir_.filePath and members are built in declaration order.
    QTemporaryDir dir_;
    const QString reportFile_ = dir_.filePath(QStringLiteral("Error - tavlet.txt"));
    const QString settingsFile_ = dir_.filePath(QStringLiteral("cfg/PSSBugRp.ini"));
    std::vector<TMailMessage> mails_;
    std::vector<QUrl> urls_;
    bool mailOpens_ = true;
    QString suggested_;
    QString saveAs_;
};

TEST_F(BugReporter, SaysWhatHappenedAndShowsTheReportOnRequest) {
    // The last argument is the report number; it appears in the summary and the subject. Without
    // it, as in MailIsOpenedNeverSent, the subject has no number.
    TfrmBugReport window(Arguments("TMainWin.IncomingTVKey"), settingsFile_, Recording(true), 7);
    EXPECT_EQ(window.windowTitle(), "Tavlets Problem Report");
    const QString summary = window.Summary();
    EXPECT_TRUE(summary.startsWith("What happened: This is an intentionally generated crash. "
                                   "This is a test. (tavlets::shell::EAccessViolation)."))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains("It was busy with: TMainWin.IncomingTVKey."));
    EXPECT_TRUE(summary.contains("This is report number 7."));
    EXPECT_TRUE(window.MailReport());
    ASSERT_EQ(mails_.size(), 1u);
    EXPECT_EQ(mails_[0].subject, "Tavlets problem report 7: tavlets::shell::EAccessViolation");
    // The summary names the report's path and states that nothing was sent.
    EXPECT_TRUE(summary.contains(reportFile_));
    EXPECT_TRUE(summary.contains("Nothing has been sent."));

    // The window must be shown; isVisible is false for every child of a hidden window.
    window.show();
    EXPECT_FALSE(window.Details()->isVisible());
    window.ToggleDetails();
    EXPECT_TRUE(window.Details()->isVisible());
    // The details box shows the whole report with \r\n lines turned into \n.
    EXPECT_EQ(window.Details()->toPlainText(), QString(kReport).replace("\r\n", "\n"));
    window.ToggleDetails();
    EXPECT_FALSE(window.Details()->isVisible());
}

// A report that is missing or is not a file (a folder, a pipe that would
// keep the open waiting) is said to be unreadable and cannot be passed on;
// one of any bytes or size is shown, at most its first megabyte.
TEST_F(BugReporter, AMissingOrHostileReportIsSaidAndCannotBePassedOn) {
    // make prepares whatever sits at the report path. shown is the exact length of the details
    // text, or -1 when it is not checked.
    struct Case {
        const char* what;
        std::function<void()> make;
        bool readable;
        int shown; // characters of the report shown; -1: not checked
    } cases[] = {
        {"missing", [] {}, false, -1},
        {"a folder", [this] { QDir().mkpath(reportFile_); }, false, -1},
        {"a pipe", [this] { ASSERT_EQ(::mkfifo(reportFile_.toLocal8Bit().constData(), 0600), 0); },
         false, -1},
        {"empty", [this] { WriteReport(QByteArray()); }, true, 0},
        {"binary noise", [this] { WriteReport(QByteArray("\0\xFF\xFE\x01\r\n\x80", 7)); }, true,
         -1},
        {"huge", [this] { WriteReport(QByteArray(3 << 20, 'x')); }, true, 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whatever the previous case left at the path, whether file, pipe or folder, is removed so
        // the cases stay independent.
        QFile::remove(reportFile_);
        QDir(reportFile_).removeRecursively();
        c.make();
        TfrmBugReport window(Arguments(), settingsFile_, Recording(true));
        // "could not be read" appears exactly when the report is unreadable. An empty file counts
        // as readable.
        EXPECT_EQ(window.Summary().contains("could not be read"), !c.readable)
            << window.Summary().toStdString();
        if (c.shown >= 0) {
            // The huge case writes 3 << 20 bytes and expects 1 << 20 characters shown, that is the
            // first 1 MiB of 3 MiB.
            EXPECT_EQ(window.Details()->toPlainText().size(), c.shown);
        }
        // Buttons are found by exact caption, & included. Each must exist and be enabled only for
        // a readable report.
        for (const char* caption : {"&Copy Report", "Sa&ve Report As...", "&E-mail Report..."}) {
            bool found = false;
            for (QPushButton* button : window.findChildren<QPushButton*>()) {
                if (button->text() == caption) {
                    found = true;
                    EXPECT_EQ(button->isEnabled(), c.readable) << caption;
                }
            }
            EXPECT_TRUE(found) << caption;
        }
    }
}

// Stored settings fill the name box. The copied text is a Name line, an E-mail line, a blank line,
// then the report byte for byte, all with \r\n.
TEST_F(BugReporter, CopyAndSaveCarryTheSenderAndTheReport) {
    TReporterSettings{"Ann Smith", "ann@example.org"}.Save(settingsFile_);
    TfrmBugReport window(Arguments(), settingsFile_, Recording(true));
    EXPECT_EQ(window.NameBox()->text(), "Ann Smith");
    const QString expected =
        QStringLiteral("Name: Ann Smith\r\nE-mail: ann@example.org\r\n\r\n") + kReport;

    window.CopyReport();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    // Cancelled: nothing written.
    EXPECT_FALSE(window.SaveReportAs());
    // The suggested name is the report's file name alone, with no folder.
    EXPECT_EQ(suggested_, "Error - tavlet.txt");

    saveAs_ = dir_.filePath(QStringLiteral("copy.txt"));
    EXPECT_TRUE(window.SaveReportAs());
    QFile saved(saveAs_);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), expected);

    // A target in a folder that does not exist makes the save fail, and the status line says so.
    saveAs_ = dir_.filePath(QStringLiteral("no such folder/copy.txt"));
    EXPECT_FALSE(window.SaveReportAs());
    EXPECT_TRUE(window.StatusLine()->text().contains("could not be saved"));
}

TEST_F(BugReporter, MailIsOpenedNeverSent) {
    {
        // An opener that takes files: the report goes as an attachment.
        TfrmBugReport window(Arguments(), settingsFile_, Recording(true));
        window.NameBox()->setText("Ann");
        window.EmailBox()->setText("ann@example.org");
        // Mailing also stores the sender's name and address, as the Load check below shows.
        EXPECT_TRUE(window.MailReport());
        ASSERT_EQ(mails_.size(), 1u);
        EXPECT_EQ(mails_[0].to, "support@tavlets.com");
        EXPECT_EQ(mails_[0].subject, "Tavlets problem report: tavlets::shell::EAccessViolation");
        // With an opener that takes files, the report travels as the attachment and its text is
        // kept out of the body.
        EXPECT_EQ(mails_[0].attachment, reportFile_);
        EXPECT_TRUE(mails_[0].body.contains("The report is attached."));
        EXPECT_TRUE(mails_[0].body.contains("E-mail: ann@example.org"));
        EXPECT_FALSE(mails_[0].body.contains("intentionally generated"));
        // The sender is kept for the next report.
        EXPECT_EQ(TReporterSettings::Load(settingsFile_).email, "ann@example.org");
    }
    {
        // A mailto: opener: the report is pasted into the body.
        TfrmBugReport window(Arguments(), settingsFile_, Recording(false));
        // The name comes from what the previous window stored.
        EXPECT_EQ(window.NameBox()->text(), "Ann");
        EXPECT_TRUE(window.MailReport());
        ASSERT_EQ(mails_.size(), 2u);
        // Without attachments, the report is pasted at the end of the body after the sender lines.
        EXPECT_TRUE(mails_[1].attachment.isEmpty());
        EXPECT_TRUE(mails_[1].body.endsWith(kReport));
        EXPECT_TRUE(mails_[1].body.contains("Name: Ann\r\n"));

        // No mail program: the user is told what to do instead.
        mailOpens_ = false;
        // openMail records the message before returning false, which is why the count reaches 3
        // here.
        EXPECT_FALSE(window.MailReport());
        EXPECT_TRUE(window.StatusLine()->text().contains("Copy or save the report"));

        // An address that is not one is refused before anything opens.
        window.EmailBox()->setText("ann at example");
        EXPECT_FALSE(window.MailReport());
        // A malformed address is refused before openMail is called, so the count stays at 3.
        EXPECT_EQ(mails_.size(), 3u);
        EXPECT_TRUE(window.StatusLine()->text().endsWith("Please correct."));
        // The refused address is not stored; the last good one remains.
        EXPECT_EQ(TReporterSettings::Load(settingsFile_).email, "ann@example.org");
    }
    // Report-mode arguments carry no web address, so the default page is opened.
    TfrmBugReport window(Arguments(), settingsFile_, Recording(false));
    EXPECT_TRUE(window.OpenWebPage());
    ASSERT_EQ(urls_.size(), 1u);
    EXPECT_EQ(urls_[0].toString(), "https://www.tavlets.com/");
}

TEST_F(BugReporter, MailtoAddressCarriesSubjectAndBodyEncoded) {
    // The fields are to, subject, body and attachment. &, = and CRLF in subject and body are
    // encoded, so decoding returns them unchanged.
    const QUrl url = MailtoUrl({"support@tavlets.com", "A & B", "line 1\r\nx=y&z", ""});
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "support@tavlets.com");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "A & B");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "line 1\r\nx=y&z");
}

TEST_F(BugReporter, ConfigureModeKeepsNameAndAddressInItsOwnSettings) {
    {
        // The settings file does not exist yet, so the boxes start empty.
        TfrmReporterSettings window("Tavlets", "https://www.tavlets.com/", settingsFile_,
                                    Recording(false));
        EXPECT_EQ(window.windowTitle(), "Tavlets Bug Reporter");
        EXPECT_TRUE(window.NameBox()->text().isEmpty());
        window.show();
        // Spaces around the name are trimmed before storing, as the Load check below shows.
        window.NameBox()->setText("  Ann Smith ");
        window.EmailBox()->setText("ann@example");
        // "ann@example" is refused: the dialog stays open, the problem line asks for a correction
        // and no settings file is written.
        window.accept();
        EXPECT_TRUE(window.isVisible()); // refused: kept open on the address
        EXPECT_TRUE(window.Problem()->text().endsWith("Please correct."));
        EXPECT_FALSE(QFile::exists(settingsFile_));

        window.EmailBox()->setText("ann@example.org");
        window.accept();
        EXPECT_FALSE(window.isVisible());
        // Only a valid address closes the dialog as Accepted and writes the settings.
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_TRUE(window.OpenWebPage());
        EXPECT_EQ(urls_.back().toString(), "https://www.tavlets.com/");
    }
    const TReporterSettings stored = TReporterSettings::Load(settingsFile_);
    EXPECT_EQ(stored.name, "Ann Smith");
    EXPECT_EQ(stored.email, "ann@example.org");
    {
        // Shown again with what was kept; Cancel keeps it as it was.
        TfrmReporterSettings window("Tavlets", "file:///bin/sh", settingsFile_, Recording(false));
        EXPECT_EQ(window.EmailBox()->text(), "ann@example.org");
        // A file: address given as the web site is replaced by the default page.
        EXPECT_EQ(window.WebSite(), "https://www.tavlets.com/");
        window.EmailBox()->clear();
        // Cancel discards the cleared box, and the stored address is unchanged.
        window.reject();
        EXPECT_EQ(TReporterSettings::Load(settingsFile_).email, "ann@example.org");
    }
}

// Each report takes the next number from the product's key in the user's
// settings; nothing is written under a key that is not one of our products'.
TEST(ReportCounter, NumbersTheReportsOfAProduct) {
    // Each call gets a fresh ConfigContext; the lambda lets one call point at an unwritable hive
    // path.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string hive = dir.filePath("user.reg").toStdString();
    TQuietPrompt quiet;
    tavlets::platform::XdgFolders folders;
    const auto context = [&](const std::string& userHive) {
        return tavlets::config::ConfigContext{tavlets::platform::RealFileSystem(),
                                              folders,
                                              tavlets::platform::RealSystemInfo(),
                                              quiet,
                                              "",
                                              userHive,
                                              dir.filePath("machine.reg").toStdString()};
    };
    const std::string key = "Software\\Penwright Software Solutions\\Tavlets 3";
    // Refused keys: a different parent key, the parent key with an empty product, a key climbing
    // out with "..", and an empty key. Each returns 0.
    for (const char* refused :
         {"Software\\Other\\Tavlets 3", "Software\\Penwright Software Solutions\\",
          "Software\\Penwright Software Solutions\\..\\Other", ""}) {
        EXPECT_EQ(TakeReportNumber(context(hive), refused), 0) << refused;
    }
    // The refused keys created no hive file at all.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(hive)));

    EXPECT_EQ(TakeReportNumber(context(hive), key), 1);
    // The parent key is matched without regard to case, so this call continues the same count and
    // returns 2.
    EXPECT_EQ(TakeReportNumber(context(hive), "software\\penwright software solutions\\Tavlets 3"),
              2);
    tavlets::config::RegHive stored(tavlets::platform::RealFileSystem(), hive, "HKEY_CURRENT_USER");
    stored.Refresh();
    const tavlets::config::RegValue* next = stored.Find(key, "Report Number");
    ASSERT_NE(next, nullptr);
    // "Report Number" holds the next number to hand out: after 1 and 2 it is 3. When the hive
    // cannot be written, 0 is returned instead of a number.
    EXPECT_EQ(next->AsDword(), 3);

    // Settings that cannot be written: no number rather than a wrong one.
    EXPECT_EQ(TakeReportNumber(context("/proc/no-such/user.reg"), key), 0);
}

} // namespace

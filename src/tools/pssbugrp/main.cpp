// PSSBugRp, the bug reporter. After a program's unhandled error it is started
// with the product's name, its settings key, the error report and what the
// program was busy with, and shows the report with ways to pass it on. With the
// product's name and the maker's web site only, it lets the user set the name
// and e-mail address put into reports. It never sends anything by itself.

#include "ReporterArguments.h"
#include "TDesktopActions.h"
#include "TReportCounter.h"
#include "TReporterSettings.h"
#include "TfrmBugReport.h"
#include "TfrmReporterSettings.h"

#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/XdgFolders.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PSSBugRp"));
    using namespace tavlets::tools;
    const TReporterArguments arguments =
        ParseReporterArguments(std::vector<std::string>(argv + 1, argv + argc));
    const QString settings = ReporterSettingsFile();
    switch (arguments.mode) {
    case ReporterMode::Report: {
        TQuietPrompt quiet;
        tavlets::platform::XdgFolders folders;
        const int number =
            TakeReportNumber({tavlets::platform::RealFileSystem(), folders,
                              tavlets::platform::RealSystemInfo(), quiet, "", "", ""},
                             arguments.key);
        TfrmBugReport window(arguments, settings, TDesktopActions::Desktop(), number);
        window.show();
        window.exec();
        return 0;
    }
    case ReporterMode::Configure: {
        TfrmReporterSettings window(QString::fromStdString(arguments.product),
                                    QString::fromStdString(arguments.webSite), settings,
                                    TDesktopActions::Desktop());
        window.exec();
        return 0;
    }
    case ReporterMode::Invalid:
        break;
    }
    std::fprintf(stderr, "usage: PSSBugRp PRODUCT KEY REPORT-FILE [BUSY-WITH]\n"
                         "       PSSBugRp PRODUCT WEB-SITE\n");
    return 2;
}

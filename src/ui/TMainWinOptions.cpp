// The main window's Options commands that reach outside it: the bug
// reporter started to be configured.

#include "TActivityScope.h"
#include "TMainWin.h"
#include "TWebPages.h"

#include "config/BugReporterPath.h"
#include "config/ConfigTypes.h"

#include <QFileInfo>
#include <QProcess>

namespace tavlets::ui {

void TMainWin::ConfigureBugReporter() {
    const TActivityScope activity(activities_);
    const std::string reporter = config::GetBugReporterPath(ctx_.Config.GetGlobals());
    const QString path = QString::fromStdString(reporter);
    if (!QFileInfo(path).isFile()) {
        ctx_.Prompt.Ask("Error",
                        "The file, \"" + reporter + ",\" does not exist." + "\r\n" +
                            "Please reinstall the program in order to recreate this file.",
                        PromptButtons::Ok, PromptIcon::Error);
        return;
    }
    // The product's name and our web site, each an argument of its own.
    const QStringList arguments{QString::fromStdString(config::kProductName),
                                QString::fromUtf8(kMakerSite)};
    if (!QProcess::startDetached(path, arguments)) {
        ctx_.Prompt.Ask("Error", "The file, \"" + reporter + ",\" could not be started.",
                        PromptButtons::Ok, PromptIcon::Error);
    }
}

} // namespace tavlets::ui

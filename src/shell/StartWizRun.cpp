#include "StartWizRun.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace tavlets::shell {

WizardRun RunStartWiz(const std::string& programFolder, std::string& error) {
    const QString path = QString::fromStdString(programFolder + kStartWizName);
    const QFileInfo file(path);
    if (!file.exists() || file.isDir()) {
        return WizardRun::Missing;
    }
    QProcess wizard;
    wizard.setProgram(path);
    wizard.setArguments({});
    // What it writes goes where this program's output goes.
    wizard.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&wizard, &QProcess::finished, &loop, &QEventLoop::quit);
    wizard.start();
    if (!wizard.waitForStarted(-1)) {
        error = wizard.errorString().toStdString();
        return WizardRun::Failed;
    }
    if (wizard.state() != QProcess::NotRunning) {
        loop.exec();
    }
    return WizardRun::Ended;
}

} // namespace tavlets::shell

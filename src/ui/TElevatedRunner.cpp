#include "TElevatedRunner.h"

#include "TfrmUACMessage.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>

namespace tavlets::ui {

namespace {

// pkexec's own exit statuses: the user was not authorized or dismissed the
// dialog (126), or the authentication could not take place (127).
constexpr int kNotAuthorized = 126;
constexpr int kNoAuthentication = 127;

} // namespace

TElevatedRunner::TElevatedRunner(QString launcher) : launcher_(std::move(launcher)) {}

int TElevatedRunner::Run(const platform::ElevatedRun& run) {
    const QString helper = QString::fromStdString(run.program);
    const QString launcher = launcher_.contains(QLatin1Char('/'))
                                 ? launcher_
                                 : QStandardPaths::findExecutable(launcher_);
    if (!QFileInfo(helper).isFile() || launcher.isEmpty() || !QFileInfo(launcher).isExecutable()) {
        return ENOENT;
    }
    QStringList arguments{helper};
    for (const std::string& argument : run.arguments) {
        arguments << QString::fromStdString(argument);
    }
    TfrmUACMessage notice(owner_, QString::fromStdString(run.heading),
                          QString::fromStdString(run.description));
    notice.ShowNow();

    QProcess process;
    process.setProgram(launcher);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(-1)) {
        return ENOENT;
    }
    // Waited for without limit, as the administrator may take their time;
    // the program keeps painting but takes no input meanwhile.
    if (process.state() != QProcess::NotRunning) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    notice.hide();
    if (process.exitStatus() != QProcess::NormalExit) {
        return EIO;
    }
    const int code = process.exitCode();
    return code == kNotAuthorized || code == kNoAuthentication ? EACCES : code;
}

} // namespace tavlets::ui

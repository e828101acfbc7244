// Roamdeck, the portable drive's program menu: lists the programs in the
// folders beside its own folder, starts them, and waits in the tray.

#include "ProgramIcon.h"
#include "RoamdeckSettings.h"
#include "TfrmMain.h"

#include "shell/TSingleInstance.h"
#include "shell/TTaskIcon.h"

#include "platform/posix/MountDriveNames.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/ProcProcessList.h"
#include "platform/posix/TerminationSignals.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSocketNotifier>

#include <memory>

namespace {

const char* const kAlreadyRunning = "Roamdeck is already running.\n\nTo activate click on the "
                                    "Roamdeck\nicon in the system tray";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roamdeck"));
    QApplication::setQuitOnLastWindowClosed(false);
    using namespace tavlets;

    shell::TSingleInstance instance(QStringLiteral("rdmap82212kgh"));
    if (!instance.BecomeFirst()) {
        QMessageBox::information(nullptr, QStringLiteral("Roamdeck"),
                                 QString::fromUtf8(kAlreadyRunning));
        return 0;
    }

    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString appsFolder = QDir::cleanPath(programFolder + QStringLiteral("/.."));
    const QString baseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    roamdeck::RoamdeckSettings settings(
        QDir(programFolder).filePath(baseName + QStringLiteral(".ini")).toStdString());
    settings.Load();

    platform::ProcProcessList processes;
    platform::MountDriveNames drives(platform::RealSystemInfo());
    const bool trayThere = QSystemTrayIcon::isSystemTrayAvailable();
    roamdeck::TfrmMain window(roamdeck::TRoamdeckContext{
        programFolder.toStdString(),
        appsFolder == QStringLiteral("/") ? std::string("/") : appsFolder.toStdString() + "/",
        settings, processes, drives, trayThere});

    shell::TTaskIcon tray;
    tray.Tray().setIcon(roamdeck::RoamdeckIcon());
    tray.SetToolTip(QStringLiteral("Roamdeck"));
    QMenu trayMenu;
    trayMenu.addAction(QStringLiteral("Roamdeck"), &window, &roamdeck::TfrmMain::DoProgActivate);
    trayMenu.addAction(QStringLiteral("Exit"), &window, &QWidget::close);
    tray.SetMenu(&trayMenu);
    QObject::connect(&tray, &shell::TTaskIcon::Clicked, &window,
                     &roamdeck::TfrmMain::DoProgActivate);
    tray.SetActive(true);

    // What other programs may ask of the running menu: show it, or put the
    // tray icon back (after the tray itself was restarted).
    QObject::connect(&instance, &shell::TSingleInstance::CommandLineReceived, &window,
                     [&](const QString& command) {
                         if (command == QStringLiteral("show")) {
                             window.DoProgActivate();
                         } else if (command == QStringLiteral("tray")) {
                             tray.SetActive(false);
                             tray.SetActive(true);
                         }
                     });
    QObject::connect(&window, &roamdeck::TfrmMain::Closed, &app, &QApplication::quit);
    // Asked to end (the session ends, kill): closed as from its window, so
    // that its settings are kept.
    const std::unique_ptr<platform::TerminationSignals> termination =
        platform::TerminationSignals::Catch();
    std::unique_ptr<QSocketNotifier> notifier;
    if (termination) {
        notifier =
            std::make_unique<QSocketNotifier>(termination->FileDescriptor(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &window, [&] {
            while (termination->Take() != 0) {
            }
            window.close();
        });
    }
    window.show();
    return QApplication::exec();
}

// startwiz, the Quick Setup Wizard. The main program starts it from its own
// folder at its first start and reads the settings again once it has ended.
// It takes no arguments and its exit code means nothing.

#include "TWizardPrompt.h"
#include "TfrmStartWiz.h"

#include "config/TConfigManager.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/XdgFolders.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("startwiz"));
    using namespace tavlets;
    startwiz::TWizardPrompt prompt;
    platform::XdgFolders folders;
    // The main program's settings: its folder holds the preference location
    // file, and the settings' error boxes name it.
    const std::string programPath =
        QCoreApplication::applicationDirPath().toStdString() + "/tavlet";
    config::TConfigManager settings(config::ConfigContext{platform::RealFileSystem(), folders,
                                                          platform::RealSystemInfo(), prompt,
                                                          programPath, "", ""});
    settings.ReadPrefLocation();
    settings.LoadSettings(config::grp::All);
    startwiz::TfrmStartWiz window(settings, prompt);
    // Started by the main program in the background: the wizard comes to the
    // front with the keyboard.
    window.show();
    window.raise();
    window.activateWindow();
    window.exec();
    return 0;
}

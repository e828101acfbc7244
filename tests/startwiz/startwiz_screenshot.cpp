// Draws the four pages of the setup wizard for a new user and saves them as
// PNG files: startwiz_screenshot <out-prefix> writes <out-prefix>-0.png to
// -3.png. Run it under xvfb-run for the pictures in docs/.

#include "TfrmStartWiz.h"

#include "config/TConfigManager.h"
#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/XdgFolders.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>

using namespace tavlets;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: startwiz_screenshot <out-prefix>\n";
        return 2;
    }
    QApplication app(argc, argv);
    // A new user of its own: nothing of the caller's settings is read or written.
    QTemporaryDir home;
    const std::string base = home.path().toStdString();
    ::setenv("HOME", base.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (base + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (base + "/.local/share").c_str(), 1);
    ::setenv("TAVLETS_USER_HIVE", (base + "/user.reg").c_str(), 1);
    ::setenv("TAVLETS_MACHINE_HIVE", (base + "/machine.reg").c_str(), 1);
    fake::ScriptedPrompt prompt;
    platform::XdgFolders folders;
    config::TConfigManager settings(config::ConfigContext{platform::RealFileSystem(), folders,
                                                          platform::RealSystemInfo(), prompt,
                                                          base + "/tavlet", "", ""});
    settings.ReadPrefLocation();
    settings.LoadSettings(config::grp::All);
    startwiz::TfrmStartWiz window(settings, prompt);
    window.show();
    for (int page = 0; page < startwiz::TfrmStartWiz::PageCount; ++page) {
        window.ShowPage(page);
        QApplication::processEvents();
        const QString file = QString::fromLocal8Bit(argv[1]) + QStringLiteral("-%1.png").arg(page);
        if (!window.grab().save(file)) {
            std::cerr << "cannot write " << file.toStdString() << "\n";
            return 1;
        }
    }
    return 0;
}

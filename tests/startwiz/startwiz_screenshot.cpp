// Draws one page of the setup wizard for a new user (the options page unless
// told another) and saves it as a PNG: startwiz_screenshot <out.png> [page].
// Run it under xvfb-run for the picture in docs/.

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
        std::cerr << "usage: startwiz_screenshot <out.png> [page]\n";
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
    window.ShowPage(argc > 2 ? std::atoi(argv[2]) : 1);
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}

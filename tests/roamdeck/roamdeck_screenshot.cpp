// Draws the drive menu over a sample drive and saves it as a PNG:
// roamdeck_screenshot <out.png>. Run it under xvfb-run for the picture in docs/.

#include "RoamdeckSettings.h"
#include "TfrmMain.h"

#include "platform/fake/FakeDriveNames.h"
#include "platform/fake/FakeProcessList.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

using namespace tavlets;

namespace {

void Program(const std::string& apps, const std::string& folder, const std::string& name,
             const std::string& description) {
    namespace fs = std::filesystem;
    fs::create_directories(apps + folder);
    std::ofstream(apps + folder + "/PortableApp.ini")
        << "[ProgramInfo]\r\nExe=" << folder << ".exe\r\nName=" << name
        << "\r\nDescription=" << description << "\r\n";
    std::ofstream(apps + folder + "/" + folder) << "#!/bin/sh\n";
    fs::permissions(apps + folder + "/" + folder, fs::perms::owner_all);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: roamdeck_screenshot <out.png>\n";
        return 2;
    }
    QApplication app(argc, argv);
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "roamdeck-shot-XXXXXX").string();
    const std::string root = ::mkdtemp(pattern.data());
    const std::string apps = root + "/Apps/";
    fs::create_directories(apps + "Roamdeck");
    Program(apps, "notes", "Notes", "Quick notes that travel with you");
    Program(apps, "passkeep", "PassKeep", "Password safe");
    Program(apps, "sketch", "Sketch", "Drawing and photo touch-ups");
    Program(apps, "browser", "Web Browser", "Browse with your own bookmarks");
    Program(apps, "tavlets", "Tavlets", "Text expander: your abbreviations everywhere");

    roamdeck::RoamdeckSettings settings(apps + "Roamdeck/Roamdeck.ini");
    fake::FakeProcessList processes; // one program of the sample drive runs
    const std::string running = fs::canonical(apps + "passkeep/passkeep").string();
    processes.processes = {{1, running, {running}}};
    fake::FakeDriveNames drives;
    drives.drive = {"/media/ann/STICK", "/dev/sdb1", "STICK"};
    roamdeck::TfrmMain window(
        roamdeck::TRoamdeckContext{apps + "Roamdeck", apps, settings, processes, drives, true});
    window.GetPrograms();
    window.show();
    window.UpdateRunningPrograms();
    int status = 1;
    QTimer::singleShot(300, [&] {
        // The window with its frame where the window manager draws one.
        const QRect frame = window.frameGeometry();
        QPixmap shot =
            window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        if (shot.isNull() || frame.size() == window.size()) {
            shot = window.grab();
        }
        status = shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        app.quit();
    });
    QApplication::exec();
    fs::remove_all(root);
    return status;
}

// Draws each page of the Preferences dialog over sample settings and saves
// them as PNG files named prefs-<page>.png in the folder given:
//   prefs_screenshot <folder>
// Run it under xvfb-run for the pictures in docs/ (scripts/screenshots.sh).

#include "SampleHome.h"
#include "TfrmPrefs.h"

#include <QApplication>
#include <QListWidget>
#include <QPixmap>

#include <iostream>
#include <unistd.h>

using namespace tavlets;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: prefs_screenshot <folder>\n";
        return 2;
    }
    QApplication app(argc, argv);
    testing::SampleHome home("tavlets-prefs-shot-");
    home.folders.folders[platform::csidl::Startup] = home.Path("autostart/");
    home.config.SetText("Current File", home.Path("Tavlets/Work.tvx"));
    ui::TfrmPrefs dialog(ui::TPrefsContext{home.config, home.prompt,
                                           [](const std::string&) { return false; }, nullptr});
    dialog.show();
    const std::string folder = std::string(argv[1]) + "/";
    int failed = 0;
    for (int row = 0; row < dialog.lbxPages->count(); ++row) {
        dialog.lbxPages->setCurrentRow(row);
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            usleep(10000);
        }
        std::string name = dialog.lbxPages->item(row)->text().toLower().toStdString();
        for (char& c : name) {
            if (c == ' ') {
                c = '-';
            }
        }
        const std::string path = folder + "prefs-" + name + ".png";
        if (!dialog.grab().save(QString::fromStdString(path))) {
            std::cerr << "could not save " << path << "\n";
            ++failed;
        }
    }
    dialog.reject();
    return failed == 0 ? 0 : 1;
}

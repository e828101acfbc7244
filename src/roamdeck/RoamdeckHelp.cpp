#include "RoamdeckHelp.h"

#include "THelp.h"
#include "THelpViewer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <filesystem>
#include <system_error>

namespace tavlets::roamdeck {

namespace {

QPointer<ui::THelpViewer> gViewer;

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::string RoamdeckHelpFolder(const std::string& programFolder) {
    namespace fs = std::filesystem;
    const fs::path tries[] = {
        fs::path(programFolder) / "help",
        (fs::path(programFolder) / ".." / "share" / "roamdeck" / "help").lexically_normal(),
        // Installed: the program in <prefix>/lib/tavlets.
        (fs::path(programFolder) / ".." / ".." / "share" / "roamdeck" / "help").lexically_normal(),
        fs::path(ROAMDECK_HELP_SOURCE_DIR),
    };
    for (const fs::path& folder : tries) {
        if (IsFolder(folder)) {
            return folder.string();
        }
    }
    return {};
}

std::string MissingRoamdeckHelpText(const std::string& path) {
    return std::string("Could not locate the file, \"") + kRoamdeckHelpFile + "(" + path + ").\"" +
           "\r\n" + "Help cannot be displayed.";
}

bool ShowRoamdeckHelp(QWidget* parent, const std::string& programFolder, const std::string& topic) {
    const ui::THelpPage page = ui::HelpPageOf(topic);
    const std::string folder = RoamdeckHelpFolder(programFolder);
    const auto path = folder.empty() ? std::nullopt : ui::FindHelpPage(folder, page.File);
    if (!path) {
        const std::string lookedFor =
            (std::filesystem::path(folder.empty() ? programFolder + "/help" : folder) / page.File)
                .string();
        QMessageBox::critical(parent, QStringLiteral("Help Error"),
                              QString::fromStdString(MissingRoamdeckHelpText(lookedFor)));
        return false;
    }
    if (!gViewer) {
        gViewer = new ui::THelpViewer;
        gViewer->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, gViewer.data(),
                         &QObject::deleteLater);
    }
    gViewer->ShowPage(QString::fromStdString(*path), QString::fromStdString(page.Anchor));
    gViewer->Present();
    return true;
}

ui::THelpViewer* RoamdeckHelpViewer() {
    return gViewer.data();
}

} // namespace tavlets::roamdeck

// Topics, the pages' folder, and the one help viewer.

#include "THelp.h"

#include "THelpViewer.h"

#include "common/TCodePage.h"
#include "common/UserPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>

#include <filesystem>
#include <system_error>

namespace tavlets::ui {

namespace {

std::string gFolder;           // set by SetHelpFolder; empty: the default
UserPrompt* gPrompt = nullptr; // where a missing page is reported
QPointer<THelpViewer> gViewer; // the one viewer

THelpViewer& Viewer() {
    if (!gViewer) {
        gViewer = new THelpViewer;
        // Gone with the program, before the application object.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, gViewer.data(),
                         &QObject::deleteLater);
    }
    return *gViewer;
}

void ReportMissing(QWidget* parent, const std::string& path) {
    const std::string caption = "Help Error";
    const std::string text = MissingHelpText(path);
    if (gPrompt) {
        gPrompt->ShowError(caption, text);
    } else {
        QMessageBox::critical(parent, QString::fromStdString(caption),
                              QString::fromStdString(text));
    }
}

} // namespace

THelpPage HelpPageOf(const std::string& topic) {
    if (topic.empty()) {
        return {"Contents.htm", {}};
    }
    if (topic.find(".htm") == std::string::npos) {
        return {topic + ".htm", {}};
    }
    const std::size_t hash = topic.find('#');
    if (hash == std::string::npos) {
        return {topic, {}};
    }
    return {topic.substr(0, hash), topic.substr(hash + 1)};
}

std::string DefaultHelpFolder() {
    const QString beside =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/tavlets/help");
    if (QFileInfo(beside).isDir()) {
        return beside.toStdString();
    }
    // Installed: the program in <prefix>/lib/tavlets, the pages in <prefix>/share.
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../share/tavlets/help");
    if (QFileInfo(installed).isDir()) {
        return installed.toStdString();
    }
#ifdef TAVLETS_HELP_SOURCE_DIR
    return TAVLETS_HELP_SOURCE_DIR;
#else
    return beside.toStdString();
#endif
}

void SetHelpFolder(const std::string& folder) {
    gFolder = folder;
}

std::string HelpFolder() {
    return gFolder.empty() ? DefaultHelpFolder() : gFolder;
}

std::optional<std::string> FindHelpPage(const std::string& folder, const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path exact = fs::path(folder) / file;
    if (fs::is_regular_file(exact, error)) {
        return exact.string();
    }
    // The topics are written as on a system that ignores case.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path name = it->path().filename();
        if (AnsiCodePage().SameText(name.string(), file) && it->is_regular_file(error)) {
            return it->path().string();
        }
    }
    return std::nullopt;
}

std::string MissingHelpText(const std::string& path) {
    return std::string("Could not locate the file, \"") + kHelpFileName + "(" + path + ").\"" +
           "\r\n" + "Help cannot be displayed.";
}

void SetHelpPrompt(UserPrompt* prompt) {
    gPrompt = prompt;
}

bool ShowHelp(QWidget* parent, const std::string& topic) {
    const THelpPage page = HelpPageOf(topic);
    const std::string folder = HelpFolder();
    const std::optional<std::string> path = FindHelpPage(folder, page.File);
    if (!path) {
        ReportMissing(parent, (std::filesystem::path(folder) / page.File).string());
        return false;
    }
    THelpViewer& viewer = Viewer();
    viewer.ShowPage(QString::fromStdString(*path), QString::fromStdString(page.Anchor));
    viewer.Present();
    return true;
}

THelpViewer* HelpViewer() {
    return gViewer.data();
}

void CloseHelpViewer() {
    delete gViewer.data();
}

void InstallHelpKey(QWidget* window, std::function<std::string()> topic) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window,
                     [window, topic = std::move(topic)] { ShowHelp(window, topic()); });
}

void InstallHelpKey(QWidget* window, const std::string& topic) {
    InstallHelpKey(window, [topic] { return topic; });
}

} // namespace tavlets::ui

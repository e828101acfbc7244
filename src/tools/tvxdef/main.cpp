// tvxdef: restores Tavlets' settings to their defaults and tells the running
// program, whose main window id in decimal is the only argument, to read them
// again.

#include "TDefaultsTool.h"

#include "platform/HookMessages.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/XdgFolders.h"
#include "platform/x11/HookMessageSender.h"
#include "shell/TQtPrompt.h"

#include <QApplication>

#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlets"));

    // The settings are the main program's: it lives in this program's folder
    // and its name is part of some keys.
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv[0]);
    const std::string folder = path.substr(0, path.rfind('/') + 1);

    tavlets::shell::TQtPrompt prompt;
    tavlets::platform::XdgFolders folders;
    tavlets::tools::TDefaultsTool tool(
        tavlets::config::ConfigContext{tavlets::platform::RealFileSystem(), folders,
                                       tavlets::platform::RealSystemInfo(), prompt,
                                       folder + "tavlet", "", ""},
        [](std::uint32_t window, std::uint32_t wParam) {
            return tavlets::platform::x11::SendHookMessage(
                window, {tavlets::platform::UM_RELOAD, wParam, 0});
        });
    return tool.Run(std::vector<std::string>(argv + 1, argv + argc));
}

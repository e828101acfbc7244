// tavlet: the main program of Tavlets.

#include "TCommandLine.h"
#include "TTavletApp.h"
#include "TTavletApplication.h"

#include <chrono>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    using tavlets::shell::TCommandLine;
    const TCommandLine line(std::vector<std::string>(argv + 1, argv + argc));
    for (unsigned seconds : line.DelaySeconds()) {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
    }

    tavlets::shell::TTavletApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlets"));
    QApplication::setQuitOnLastWindowClosed(false);

    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    tavlets::shell::TTavletApp tavlet(line, n > 0 ? std::string(self, std::size_t(n)) : argv[0]);
    app.SetErrorHandler([&tavlet](const std::string& className, const std::string& message) {
        tavlet.UnhandledError(className, message);
    });
    const int code = tavlet.Start() ? QApplication::exec() : tavlet.ExitCode();
    // The handler goes before the program object it calls: an error from
    // here on is only written out.
    app.SetErrorHandler(nullptr);
    return code;
}

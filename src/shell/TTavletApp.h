#pragma once
// The main program from start to shutdown: single instance, the shared record
// of the hook library, settings, the tavlet files, the engine on the X11
// desktop, the tray, and the hook. Start() runs the start in its order and
// says whether the event loop is to run.

#include "TCommandLine.h"
#include "TQtPrompt.h"
#include "TShell.h"
#include "TShellSettings.h"
#include "TSingleInstance.h"

#include "config/TConfigManager.h"
#include "engine/TEngineSettings.h"
#include "engine/TKeyIntake.h"
#include "engine/TPlayback.h"
#include "engine/TTavletFinder.h"
#include "platform/posix/BusyWaitClock.h"
#include "platform/posix/XdgFolders.h"
#include "platform/x11/PosixSharedHookMemory.h"
#include "platform/x11/X11ForegroundWindow.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11WindowList.h"
#include "store/TDatabase.h"
#include "ui/TMainWin.h"

#include <QSocketNotifier>

#include <memory>

namespace tavlets::shell {

class TNativeHookFilter;
class QtClipboard;

class TTavletApp : public QObject {
    Q_OBJECT
public:
    TTavletApp(TCommandLine line, std::string programPath);
    ~TTavletApp() override;

    // False when the program ends at once; ExitCode() then says how.
    bool Start();
    int ExitCode() const { return exitCode_; }

    // Closes for real: timers and hot keys off, settings saved, hook released.
    void Shutdown();

private:
    bool SecondInstance();
    // "/IC": the configuration file goes into the preference store first.
    void ImportConfiguration(const std::string& fileName);
    void LoadRunSettings();
    void ApplySwitches();
    bool OpenFiles(const std::vector<std::string>& extra);
    void RefreshFinder();
    bool StartEngine();
    void CreateMainWindow();
    void OnCommandLine(const QString& raw);
    void Reload(int wParam);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TCommandLine line_;
    std::string programPath_;
    int exitCode_ = 0;
    bool shutDown_ = false;

    TQtPrompt prompt_;
    TSingleInstance instance_;
    std::unique_ptr<platform::x11::PosixSharedHookMemory> shared_;
    platform::XdgFolders folders_;
    std::unique_ptr<config::TConfigManager> config_;
    engine::TEngineSettings engineSettings_;
    TShellSettings shellSettings_;
    store::DatabaseSettings databaseSettings_;
    std::unique_ptr<store::TDatabase> database_;

    std::unique_ptr<ui::TMainWin> window_;
    std::unique_ptr<platform::x11::X11KeySender> keys_;
    std::unique_ptr<platform::x11::X11ForegroundWindow> foreground_;
    // The editor's Scope lists these windows; null without a display.
    std::unique_ptr<platform::x11::X11WindowList> windows_;
    std::unique_ptr<platform::BusyWaitClock> clock_;
    std::unique_ptr<QtClipboard> clipboard_;
    std::unique_ptr<engine::TEngineServices> services_;
    std::unique_ptr<engine::TPlayback> playback_;
    engine::TTavletFinder finder_;
    std::unique_ptr<TShell> shell_;
    std::unique_ptr<engine::TKeyIntake> intake_;
    std::unique_ptr<TNativeHookFilter> filter_;
    std::unique_ptr<platform::x11::X11HotKeys> hotKeys_;
    std::unique_ptr<QSocketNotifier> hotKeyNotifier_;
};

} // namespace tavlets::shell

#pragma once
// The main program from start to shutdown: single instance, the shared record
// of the hook library, settings, the tavlet files, the engine on the X11
// desktop, the tray, and the hook. Start() runs the start in its order and
// says whether the event loop is to run.

#include "TCloseSequence.h"
#include "TCommandLine.h"
#include "TQtPrompt.h"
#include "TShell.h"
#include "TShellSettings.h"
#include "TSingleInstance.h"

#include "config/TConfigManager.h"
#include "config/TDebugLog.h"
#include "config/TErrorReport.h"
#include "engine/TEngineSettings.h"
#include "engine/TKeyIntake.h"
#include "engine/TPlayback.h"
#include "engine/TTavletFinder.h"
#include "platform/posix/BusyWaitClock.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/posix/XdgFolders.h"
#include "platform/x11/PosixSharedHookMemory.h"
#include "platform/x11/X11ForegroundWindow.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11WindowList.h"
#include "store/TDatabase.h"
#include "store/TNetworkStatus.h"
#include "ui/TElevatedRunner.h"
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

    // Closes for real (FormClose, once only): timers and hot keys off,
    // settings saved, hook released.
    void Shutdown();

    // The main window's parts that closing saves; the main window plugs in its own.
    void SetClosingParts(TClosingParts* parts);
    // An error escaped an event handler: report it and end the process.
    void UnhandledError(const std::string& className, const std::string& message);
    // The desktop session ends (the session manager, or SIGTERM, SIGINT or
    // SIGHUP): the program closes as when it is terminated.
    void SessionEnding();

private:
    bool SecondInstance();
    // "/IC": the configuration file goes into the preference store first.
    void ImportConfiguration(const std::string& fileName);
    void LoadRunSettings();
    // The settings just loaded, in the program's own structures and logs.
    void ApplyLoadedSettings();
    // "First Time": the old version's word lists, then the setup wizard, whose
    // settings are read again and apply at once.
    void FirstRun();
    // One more start in the "Uses" counter, saved at once.
    void CountStart();
    void ApplySwitches();
    bool OpenFiles(const std::vector<std::string>& extra);
    void RefreshFinder();
    bool StartEngine();
    void CreateMainWindow();
    void OnCommandLine(const QString& raw);
    void Reload(int wParam);
    void ApplyDiagnosticsSettings();
    void CloseForReal();
    void ReportError(const std::string& className, const std::string& message);
    void ShowDiagnostics();
    std::string ChangePrefLocation();
    void WatchTermination();
    // A termination signal: the close runs from the event loop, after the
    // playback that may be typing has stopped.
    void EndOnSignal();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TCommandLine line_;
    std::string programPath_;
    int exitCode_ = 0;
    bool shutDown_ = false;

    TQtPrompt prompt_;
    TSingleInstance instance_;
    std::unique_ptr<platform::x11::PosixSharedHookMemory> shared_;
    platform::XdgFolders folders_;
    // prefhelper through pkexec, for what needs the administrator's rights.
    ui::TElevatedRunner elevated_;
    std::unique_ptr<config::TConfigManager> config_;
    // Declared before everything that logs through it.
    std::unique_ptr<config::TDebugLog> debugLog_;
    std::unique_ptr<config::TErrorReport> errorReport_;
    engine::TEngineSettings engineSettings_;
    TShellSettings shellSettings_;
    store::DatabaseSettings databaseSettings_;
    std::unique_ptr<store::TDatabase> database_;

    // The editor's Scope lists these windows (the main window's editor
    // reaches them); null without a display.
    std::unique_ptr<platform::x11::X11WindowList> windows_;
    // The status side files of shared data files, around the main window's edits.
    std::unique_ptr<store::TNetworkStatus> network_;
    std::unique_ptr<ui::TMainWin> window_;
    // The key sender waits through the clock: declared before it, the clock
    // outlives it.
    std::unique_ptr<platform::BusyWaitClock> clock_;
    // How many of the clock's waits are processing messages now (nested).
    int waitDepth_ = 0;
    std::unique_ptr<platform::x11::X11KeySender> keys_;
    std::unique_ptr<platform::x11::X11ForegroundWindow> foreground_;
    std::unique_ptr<QtClipboard> clipboard_;
    std::unique_ptr<engine::TEngineServices> services_;
    std::unique_ptr<engine::TPlayback> playback_;
    engine::TTavletFinder finder_;
    // The shell registers its hot keys through these: declared before it,
    // they outlive it.
    std::unique_ptr<platform::x11::X11HotKeys> hotKeys_;
    std::unique_ptr<TShell> shell_;
    std::unique_ptr<engine::TKeyIntake> intake_;
    std::unique_ptr<TNativeHookFilter> filter_;
    std::unique_ptr<QSocketNotifier> hotKeyNotifier_;

    config::TStartSnapshot snapshot_;
    std::unique_ptr<TClosingParts> mainWinClosing_;
    TClosingParts* closingParts_ = nullptr;
    std::unique_ptr<TCloseSequence> close_;
    std::unique_ptr<platform::TerminationSignals> signals_;
    std::unique_ptr<QSocketNotifier> signalNotifier_;
    bool monitorOpen_ = false;
    // GetNumPrinters when the main window was made (-1: the list could not be had).
    int printersAtStart_ = 0;
};

} // namespace tavlets::shell

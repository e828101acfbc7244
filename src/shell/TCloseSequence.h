#pragma once
// How the program closes: the close query, the close itself (once only), the
// desktop session ending, and the unhandled error. Each step is written to the
// debug log when it is on; an error inside a step is shown with the step's name.

#include "TClosingParts.h"

#include "common/UserPrompt.h"
#include "config/TDebugLog.h"

#include <functional>
#include <string>

namespace tavlets::shell {

// The program's side of closing.
struct TCloseActions {
    std::function<void()> StopTimers;        // the program's own timers
    std::function<void()> UnregisterHotKeys; // both hot keys
    std::function<void()> SaveSettings;      // all settings
    std::function<void()> ReleaseHook;
    // Closes the main window for real (through FormCloseQuery and FormClose).
    std::function<void()> CloseMainWindow;
    // Writes the error report and tells the user.
    std::function<void(const std::string& className, const std::string& message)> ReportError;
    // Ends the process at once.
    std::function<void()> EndProcess;
};

class TCloseSequence {
public:
    TCloseSequence(TCloseActions actions, config::TDebugLog& log, UserPrompt& prompt);

    void SetParts(TClosingParts* parts) { parts_ = parts ? parts : &none_; }

    // Whether the window may close; false when the editor refuses, and while
    // an earlier query still waits for the user's answer.
    bool FormCloseQuery();
    // Timers and hot keys off, save (unless a fatal error occurred), list
    // freed, hook released. Runs once; later calls do nothing.
    void FormClose();
    // The desktop session ends: close as above; the session may go on.
    bool ShutdownQuery();
    void DisableTimers();
    // An error escaped an event handler: once only, stop, report unless the
    // program is quitting silently, close without saving, end the process.
    void UnhandledError(const std::string& className, const std::string& message);

    bool Closing() const { return closing_; }
    bool Fatal() const { return fatal_; }
    bool ShutdownInProgress() const { return shutdownInProgress_; }
    // Set when the program ends because of a start-up condition; no error reports then.
    void SetQuittingSilently() { quittingSilently_ = true; }
    bool QuittingSilently() const { return quittingSilently_; }

private:
    void Log(const char* text) { log_.LogIt(text); }
    void ShowFailure(const std::string& step, const std::string& message);
    static void Run(const std::function<void()>& action) {
        if (action) {
            action();
        }
    }

    TCloseActions actions_;
    config::TDebugLog& log_;
    UserPrompt& prompt_;
    TClosingParts none_;
    TClosingParts* parts_ = &none_;
    bool closing_ = false;
    bool fatal_ = false;
    bool shutdownInProgress_ = false;
    bool quittingSilently_ = false;
    bool querying_ = false;
};

} // namespace tavlets::shell

#include "TCloseSequence.h"

#include <exception>

namespace tavlets::shell {

namespace {
const std::string kTitle = "Tavlets";
} // namespace

TCloseSequence::TCloseSequence(TCloseActions actions, config::TDebugLog& log, UserPrompt& prompt)
    : actions_(std::move(actions)), log_(log), prompt_(prompt) {}

void TCloseSequence::ShowFailure(const std::string& step, const std::string& message) {
    prompt_.Ask(kTitle, kTitle + " " + step + ": \r\n" + message, PromptButtons::Ok,
                PromptIcon::Error);
}

bool TCloseSequence::FormCloseQuery() {
    if (querying_) {
        // Asked again while the editor's question is open (a second signal,
        // Terminate from the tray): the first query decides.
        return false;
    }
    querying_ = true;
    Log("Start: FormCloseQuery");
    bool mayClose = true;
    try {
        Log("FormCloseQuery: Before frmEditor.FormCloseQuery");
        mayClose = parts_->EditorMayClose(shutdownInProgress_);
        Log("FormCloseQuery: After frmEditor.FormCloseQuery");
    } catch (const std::exception& e) {
        ShowFailure("FormCloseQuery", e.what());
    }
    Log("End: FormCloseQuery");
    querying_ = false;
    return mayClose;
}

void TCloseSequence::DisableTimers() {
    Log("Start: DisableTimers");
    parts_->StopTimers();
    Run(actions_.StopTimers);
    Run(actions_.UnregisterHotKeys);
    Log("End: DisableTimers");
}

void TCloseSequence::FormClose() {
    if (closing_) {
        return;
    }
    closing_ = true;
    Log("Start: FormClose");
    try {
        Log("FormClose: before DisableTimers");
        DisableTimers();
        if (!fatal_) {
            Log("FormClose: beginning of SaveOnClose");
            parts_->SaveFormPos();
            Log("FormClose: after SaveFormPos");
            Run(actions_.SaveSettings);
            Log("FormClose: before dxBars save");
            parts_->SaveToolbars();
            Log("FormClose: after dxBars save");
        }
        parts_->FreeList();
    } catch (const std::exception& e) {
        ShowFailure("FormClose", e.what());
    }
    // The hook is released even when saving failed: the program ends either way.
    try {
        Log("FormClose: Before ReleaseHook");
        Run(actions_.ReleaseHook);
        Log("FormClose: End");
    } catch (const std::exception& e) {
        ShowFailure("FormClose", e.what());
    }
}

bool TCloseSequence::ShutdownQuery() {
    Log("Start: ShutdownQuery");
    try {
        shutdownInProgress_ = true;
        Log("ShutdownQuery: before Close");
        Run(actions_.CloseMainWindow);
        Log("ShutdownQuery: After Close");
    } catch (const std::exception& e) {
        ShowFailure("ShutdownQuery", e.what());
    }
    Log("End: ShutdownQuery");
    return true;
}

void TCloseSequence::UnhandledError(const std::string& className, const std::string& message) {
    Log("Start: appEventsException");
    if (fatal_) {
        return; // a second error while the first is handled
    }
    fatal_ = true;
    try {
        DisableTimers();
        if (!quittingSilently_ && actions_.ReportError) {
            actions_.ReportError(className, message);
        }
        FormClose(); // without saving: the fatal mark is set
    } catch (...) {
        // Nothing more can be done: the process ends below.
    }
    Run(actions_.EndProcess);
}

} // namespace tavlets::shell

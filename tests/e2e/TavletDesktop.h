#pragma once
// A private desktop for end-to-end tests of the real main program: Xvfb, a
// notification area (trayer), a private home with its own settings, tavlet
// files made with tavletctl, the main program started on them, and the shared
// record of the keyboard hook to wait on.

#include "../platform/x11/TargetWindow.h"
#include "../platform/x11/UserKeyboard.h"
#include "../platform/x11/XvfbServer.h"

#include "platform/TSharedHookData.h"
#include "platform/x11/PosixSharedHookMemory.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavlets::testing {

class TavletDesktop {
public:
    explicit TavletDesktop(bool tray = true);
    ~TavletDesktop();
    TavletDesktop(const TavletDesktop&) = delete;
    TavletDesktop& operator=(const TavletDesktop&) = delete;

    bool Running() const { return server_.Running(); }
    const std::filesystem::path& Home() const { return home_; }
    const std::string& Display() const { return server_.Display(); }

    // A tavlet in a file (UTF-8 name and text); false when tavletctl failed.
    bool Add(const std::string& file, const std::string& name, const std::string& text,
             bool rich = false);
    // Limits a tavlet to windows whose title holds titlePart.
    bool SetScope(const std::string& file, const std::string& name, const std::string& titlePart);
    // A setting of the main program, through tavletctl.
    bool Set(const std::string& name, const std::string& value);

    // Starts the main program and waits until its keyboard hook listens. The
    // record an earlier program left is removed first, unless keepRecord: then
    // the new program finds it as a killed program leaves it.
    bool StartTavlet(const std::vector<std::string>& args, int timeoutMs = 15000,
                     bool keepRecord = false);
    // The two halves of StartTavlet, for a test that answers the program
    // (its first-run wizard) before its hook listens.
    void LaunchTavlet(const std::vector<std::string>& args, bool keepRecord = false);
    bool WaitTavletListening(int timeoutMs = 15000);
    ChildProcess* Tavlet() { return tavlet_.get(); }
    // The main programs started from now on are this file (a copy of the
    // program in another folder) instead of the one built.
    void UseProgram(const std::string& path) { program_ = path; }
    // The main programs started from now on write their standard error to path.
    void SendTavletErrorsTo(const std::string& path) { tavletErrors_ = path; }
    // Ends the main program (it saves its settings as it closes: change them
    // with Set only after this).
    void StopTavlet() { tavlet_.reset(); }

    // The hook's shared record of the running program.
    platform::TSharedHookData& Hook() { return shared_->Data(); }
    // Keys the program injected that the hook has not seen come back yet.
    std::uint32_t InjectedPending() { return shared_->Area().Injected.Pending(); }
    // The X server dies under the programs (signal SIGKILL: as when it
    // crashes); this harness's own connection is closed first.
    void KillServer(int signal) {
        keyboard_.Close();
        server_.Kill(signal);
    }

    // Polls until the condition holds (true) or the time runs out (false).
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
    // Until the program is idle: no playback and no erasing.
    bool WaitPlaybackOver(int timeoutMs = 10000);
    // Until the program has been idle and every key it typed has come back
    // through the hook, for quietMs on end: what follows a playback (the
    // retyped suffix key) has been sent too.
    bool WaitQuiet(int quietMs = 50, int timeoutMs = 10000);

    // Types letters (capitals with Shift), digits, spaces and the punctuation
    // of the current layout's base level key by key, as a user does.
    void Type(const std::string& text, int gapMs = 15);
    UserKeyboard& Keyboard() { return keyboard_; }
    // Answers the Quick Setup Wizard shown with the keyboard: suffix keys,
    // the rest as it stands, then Finish.
    void AnswerQuickSetupWithSuffixKeys();

    // Whether a window of the main program sits inside the notification area.
    bool TrayIconEmbedded() const;
    // Whether a mapped window of the process pid is titled title.
    bool ProcessShowsWindow(int pid, const std::string& title) const;
    // That window (for UserKeyboard::Focus); 0 when none is shown.
    unsigned long ProcessWindow(int pid, const std::string& title) const;
    // The title of the window that has the keyboard focus (its own or that of
    // the nearest titled window above it); empty when none is titled.
    std::string FocusedWindowTitle() const;

private:
    XvfbServer server_;
    std::filesystem::path home_;
    std::unique_ptr<ChildProcess> trayer_;
    std::unique_ptr<ChildProcess> tavlet_;
    std::string tavletErrors_;
    std::string program_; // empty: the program built
    std::unique_ptr<platform::x11::PosixSharedHookMemory> shared_;
    UserKeyboard keyboard_;
};

} // namespace tavlets::testing

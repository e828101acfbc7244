#pragma once
// What the main program does around its main window: it takes the messages of
// the keyboard hook and feeds the engine, plays matched tavlets, keeps the tray
// icon and its menu, suspends and resumes, and shows or hides the window.

#include "THintWindow.h"
#include "THotKeyText.h"
#include "TShellSettings.h"
#include "TTaskIcon.h"

#include "engine/TIntakeHost.h"
#include "engine/TKeyIntake.h"
#include "engine/TPlayback.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace tavlets::shell {

class TShell : public QObject, public engine::TIntakeHost {
    Q_OBJECT
public:
    TShell(const TShellSettings& settings, const engine::TEngineSettings& engineSettings,
           engine::TEngineServices& services, engine::TPlayback& playback, QWidget& mainWindow,
           QObject* parent = nullptr);

    // How the shell grabs its global hot keys (the desktop's part).
    struct HotKeyRegistrar {
        std::function<bool(int id, const THotKey& key)> Register;
        std::function<void(int id)> Unregister;
    };
    void SetHotKeys(HotKeyRegistrar registrar) { hotKeys_ = std::move(registrar); }
    // A registered hot key was pressed: 0 suspends or resumes, 1 asks for the
    // diagnostics window.
    void HotKeyPressed(int id);
    // The application became active (registers the diagnostics hot key) or
    // was deactivated (unregisters it; hides the main window when an
    // activation key is chosen).
    void ApplicationActivated(bool active);
    // Ctrl+Alt+Shift+Windows+3.
    static THotKey DiagnosticsHotKey();

    // The intake that typed characters go to (it plays through this shell).
    void AttachIntake(engine::TKeyIntake& intake) { intake_ = &intake; }

    // A message of the keyboard hook (or the program's own UM_RELOAD).
    void HookMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);

    // The tray and hot-key part of applying the settings.
    void ApplySettings();
    void DoProgActivate();
    // Hides the main window, except while a dialog is open or the program
    // is busy with something the window belongs to (see SetKeepShown).
    void HideMainWindow();
    // Whether the program has something under way that keeps the main
    // window shown: the window's own commands, the diagnostics window.
    void SetKeepShown(std::function<bool()> keepShown) { keepShown_ = std::move(keepShown); }
    void ToggleSuspend();
    bool Suspended() const;
    bool PlaybackIsRunning() const { return playbackRunning_; }

    // The window's close command: hides or minimises with "Close Hides";
    // returns true when the program is to end.
    bool CloseRequested();
    void MinimiseRequested();

    TTaskIcon& TaskIcon() { return taskIcon_; }
    QMenu& TrayMenu() { return trayMenu_; }
    QAction& SuspendAction() { return *suspendAction_; }

    // engine::TIntakeHost
    void ExecuteTavlet(const engine::TPreparedTavlet& tavlet) override;
    void RetypeSuffix(std::uint8_t lastTrigger, std::uint32_t keyDelay) override;
    void PlaybackRunning(bool running) override;
    void ShowHint(const engine::THint& hint) override;
    void CloseHint() override;
    // The hint window while it shows (tests look at it).
    THintWindow* Hint() const;

signals:
    void TerminateRequested();
    void DiagnosticsRequested();
    void ReloadRequested(int wParam);
    // Commands of the tray menu that other parts of the program carry out.
    void RestoreHooksRequested();
    void MenuCommand(const QString& name);

private:
    void BuildTrayMenu();
    void OnTrayClicked();
    void ShowTrayPicture();

    const TShellSettings& settings_;
    const engine::TEngineSettings& engineSettings_;
    engine::TEngineServices& services_;
    engine::TKeyIntake* intake_ = nullptr;
    engine::TPlayback& playback_;
    QPointer<QWidget> mainWindow_;
    TTaskIcon taskIcon_;
    QMenu trayMenu_;
    QAction* suspendAction_ = nullptr;
    bool playbackRunning_ = false;
    bool activating_ = false;
    // Made at the first hint and kept, hidden between hints: one is shown
    // for every abbreviation typed in suffix mode.
    std::unique_ptr<THintWindow> hint_;
    HotKeyRegistrar hotKeys_;
    std::function<bool()> keepShown_;
};

} // namespace tavlets::shell

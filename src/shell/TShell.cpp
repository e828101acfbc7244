#include "TShell.h"

#include "common/CallTrail.h"
#include "common/TCodePage.h"
#include "platform/HookMessages.h"
#include "platform/TSharedHookData.h"

#include <QApplication>

#include <exception>

namespace tavlets::shell {

using platform::LoadFlag;
using platform::StoreFlag;

namespace {

const QString kTitle = QStringLiteral("Tavlets");
const QString kSuspendCaption = QStringLiteral("&Suspend Tavlets");
const QString kResumeCaption = QStringLiteral("Re&sume Tavlets");

} // namespace

TShell::TShell(const TShellSettings& settings, const engine::TEngineSettings& engineSettings,
               engine::TEngineServices& services, engine::TPlayback& playback, QWidget& mainWindow,
               QObject* parent)
    : QObject(parent), settings_(settings), engineSettings_(engineSettings), services_(services),
      playback_(playback), mainWindow_(&mainWindow) {
    taskIcon_.SetToolTip(kTitle);
    BuildTrayMenu();
    taskIcon_.SetMenu(&trayMenu_);
    connect(&taskIcon_, &TTaskIcon::Clicked, this, &TShell::OnTrayClicked);
}

void TShell::BuildTrayMenu() {
    const auto command = [this](QMenu& menu, const QString& caption) {
        QAction* action = menu.addAction(caption);
        connect(action, &QAction::triggered, this, [this, caption] { emit MenuCommand(caption); });
        return action;
    };
    connect(trayMenu_.addAction(QStringLiteral("&Open Editor")), &QAction::triggered, this,
            &TShell::DoProgActivate);
    suspendAction_ = trayMenu_.addAction(kSuspendCaption);
    connect(suspendAction_, &QAction::triggered, this, &TShell::ToggleSuspend);

    QMenu* tools = trayMenu_.addMenu(QStringLiteral("&Tools"));
    connect(tools->addAction(QStringLiteral("&Restore Keyboard Hooks")), &QAction::triggered, this,
            &TShell::RestoreHooksRequested);
    command(*tools, QStringLiteral("Restore &File Associations"));
    tools->addSeparator();
    command(*tools, QStringLiteral("Restore Program &Defaults..."));
    command(*tools, QStringLiteral("Restore &Toolbars && Window Positions"));

    QMenu* help = trayMenu_.addMenu(QStringLiteral("&Help"));
    command(*help, QStringLiteral("Tavlets &Help"));
    command(*help, QStringLiteral("&Tutorial..."));
    command(*help, QStringLiteral("&About..."));

    trayMenu_.addSeparator();
    command(trayMenu_, QStringLiteral("&Quick Start Guide..."));
    trayMenu_.addSeparator();
    connect(trayMenu_.addAction(QStringLiteral("T&erminate Tavlets")), &QAction::triggered, this,
            &TShell::TerminateRequested);
}

void TShell::HookMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) {
    switch (message) {
    case platform::UM_HOOKCHAR:
        if (intake_) {
            intake_->IncomingTVKey(static_cast<std::uint8_t>(wParam), lParam == 1);
        }
        break;
    case platform::UM_HOOKACTIVATE:
        DoProgActivate();
        break;
    case platform::UM_HOOKWAITKEY:
        playback_.KeyForWait(static_cast<platform::VirtualKey>(wParam));
        break;
    case platform::UM_HOOKABORT:
        playback_.Abort();
        break;
    case platform::UM_TRAYRESTORE:
        taskIcon_.SetActive(false);
        taskIcon_.SetActive(settings_.UseTray);
        break;
    case platform::UM_RELOAD:
        emit ReloadRequested(int(wParam));
        break;
    default:
        break;
    }
}

void TShell::ApplySettings() {
    taskIcon_.SetActive(false);
    platform::TSharedHookData& hook = services_.hook.Data();
    hook.HotKey = settings_.ProgHotKey;
    if (mainWindow_) {
        // Changing the flag hides the window (Qt gives it a new native
        // window): a window that was shown is shown again.
        if (mainWindow_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != settings_.StayOnTop) {
            const bool shown = mainWindow_->isVisible();
            mainWindow_->setWindowFlag(Qt::WindowStaysOnTopHint, settings_.StayOnTop);
            if (shown) {
                mainWindow_->show();
            }
        }
        hook.hMain = static_cast<std::uint32_t>(mainWindow_->winId());
    }
    ShowTrayPicture();
    taskIcon_.SetActive(settings_.UseTray);
    if (hotKeys_.Unregister) {
        hotKeys_.Unregister(0);
    }
    if (const std::optional<THotKey> key = ParseHotKeyText(settings_.HotKey);
        key && hotKeys_.Register) {
        hotKeys_.Register(0, *key);
    }
}

void TShell::HotKeyPressed(int id) {
    if (id == 0) {
        ToggleSuspend();
    } else if (id == 1) {
        emit DiagnosticsRequested();
    }
}

THotKey TShell::DiagnosticsHotKey() {
    return THotKey{'3', true, true, true, true};
}

void TShell::ApplicationActivated(bool active) {
    if (active) {
        if (hotKeys_.Register) {
            hotKeys_.Register(1, DiagnosticsHotKey());
        }
        return;
    }
    if (hotKeys_.Unregister) {
        hotKeys_.Unregister(1);
    }
    if (settings_.ProgHotKey != 0) {
        HideMainWindow();
    }
}

void TShell::DoProgActivate() {
    TrailBracket trail("TMainWin.DoProgActivate");
    try {
        activating_ = true;
        if (mainWindow_) {
            if (mainWindow_->isMinimized()) {
                mainWindow_->showNormal();
            } else {
                mainWindow_->show();
            }
            mainWindow_->raise();
            mainWindow_->activateWindow();
        }
        activating_ = false;
    } catch (const std::exception& e) {
        activating_ = false;
        trail.Caught(e.what());
    }
}

void TShell::HideMainWindow() {
    if (activating_ || !mainWindow_ || QApplication::activeModalWidget() ||
        (keepShown_ && keepShown_())) {
        return; // a dialog, a command or an activation is in progress
    }
    mainWindow_->hide();
}

bool TShell::Suspended() const {
    return LoadFlag(services_.hook.Data().Suspended) == 1;
}

void TShell::ToggleSuspend() {
    StoreFlag(services_.hook.Data().Suspended, Suspended() ? 0 : 1);
    suspendAction_->setText(Suspended() ? kResumeCaption : kSuspendCaption);
    ShowTrayPicture();
    taskIcon_.SetActive(settings_.UseTray);
}

void TShell::ShowTrayPicture() {
    taskIcon_.SetPicture(playbackRunning_ ? TrayPicture::Running
                         : Suspended()    ? TrayPicture::Disabled
                                          : TrayPicture::Enabled);
}

bool TShell::CloseRequested() {
    if (!settings_.CloseHides) {
        return true;
    }
    MinimiseRequested();
    return false;
}

void TShell::MinimiseRequested() {
    if (settings_.UseTray) {
        HideMainWindow();
    } else if (mainWindow_) {
        mainWindow_->showMinimized();
    }
}

void TShell::OnTrayClicked() {
    if (playbackRunning_) {
        playback_.Abort();
    } else {
        DoProgActivate();
    }
}

void TShell::ExecuteTavlet(const engine::TPreparedTavlet& tavlet) {
    playback_.Play(tavlet);
}

void TShell::RetypeSuffix(std::uint8_t lastTrigger, std::uint32_t keyDelay) {
    playback_.RetypeSuffix(lastTrigger, keyDelay);
}

void TShell::PlaybackRunning(bool running) {
    playbackRunning_ = running;
    // The icon shows its new picture where it is: showing it again would
    // have the notification area embed it anew, twice for every playback.
    ShowTrayPicture();
    if (settings_.UseTray && !taskIcon_.Active()) {
        taskIcon_.SetActive(true);
    }
}

} // namespace tavlets::shell

namespace tavlets::shell {

void TShell::ShowHint(const engine::THint& hint) {
    if (!hint_) {
        hint_ = std::make_unique<THintWindow>();
    }
    const TCodePage& cp = AnsiCodePage();
    const std::string& text = hint.text; // the engine gives rich text as plain text
    hint_->ShowHint(QString::fromStdString(cp.ToUtf8(hint.name)),
                    QString::fromStdString(cp.ToUtf8(text)), engineSettings_.HintPosition);
}

void TShell::CloseHint() {
    if (hint_) {
        hint_->hide();
    }
}

THintWindow* TShell::Hint() const {
    return hint_ && hint_->isVisible() ? hint_.get() : nullptr;
}

} // namespace tavlets::shell

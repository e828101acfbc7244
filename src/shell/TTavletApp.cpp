#include "TTavletApp.h"

#include "ui/TfrmEditor.h"

#include "QtClipboard.h"
#include "TNativeHookFilter.h"
#include "TStartPlan.h"

#include "config/TConfigFile.h"
#include "engine/EngineSettingsFromConfig.h"
#include "engine/IcuFormatSettings.h"
#include "platform/HookMessages.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/x11/HookClientMessage.h"
#include "platform/x11/hook/tvxHook.h"
#include "ui/TfrmEditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>

#include <xcb/xcb.h>

#include <cstring>

namespace tavlets::shell {

namespace {

const char* const kAlreadyRunning =
    "Tavlets is already running.  Depending on your preference\r\nsettings, do one of the "
    "following to activate:\r\n- Press Ctrl and Up\r\n- Click on the Tavlets icon in the system "
    "tray\r\n- Click on the Tavlets icon in the taskbar";
const char kHookVersion[] = "3.0.0.2\\0"; // nine characters: a backslash and a zero end it

std::uint32_t InternAtom(const char* name) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        return 0;
    }
    xcb_connection_t* connection = x11->connection();
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) {
        return 0;
    }
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

TTavletApp::TTavletApp(TCommandLine line, std::string programPath)
    : line_(std::move(line)), programPath_(std::move(programPath)) {}

TTavletApp::~TTavletApp() {
    Shutdown();
}

bool TTavletApp::SecondInstance() {
    if (instance_.BecomeFirst()) {
        return false;
    }
    if (line_.Empty()) {
        prompt_.Ask("Tavlets", kAlreadyRunning, PromptButtons::Ok, PromptIcon::Information);
    } else {
        instance_.SendToFirst(line_.Raw());
    }
    return true;
}

bool TTavletApp::Start() {
    if (SecondInstance()) {
        return false;
    }
    std::string error;
    shared_ = platform::x11::PosixSharedHookMemory::Open(
        platform::x11::PosixSharedHookMemory::Mode::OpenExisting, &error);
    if (!shared_) {
        prompt_.ShowError("Tavlets InstManager Error", "Could not create memory mapped file.");
        return false;
    }

    config_ = std::make_unique<config::TConfigManager>(
        config::ConfigContext{platform::RealFileSystem(), folders_, platform::RealSystemInfo(),
                              prompt_, programPath_, "", ""});
    config_->ReadPrefLocation();
    if (const std::optional<std::string> file = line_.ImportConfig()) {
        ImportConfiguration(*file);
    }
    config_->LoadSettings(0);
    ApplySwitches();
    LoadRunSettings();

    char version[25] = {};
    getHookVersion(version);
    if (std::memcmp(version, kHookVersion, sizeof kHookVersion) != 0) {
        prompt_.ShowError("Tavlets", "The library, \"TVXHOOK.DLL\", is an incorrect version.\r\n"
                                     "Tavlets will now halt.");
        exitCode_ = 1;
        return false;
    }

    platform::TSharedHookData& hook = shared_->Data();
    platform::StoreFlag(hook.LastDead, 0);
    platform::StoreFlag(hook.Suspended, 0);
    platform::StoreFlag(hook.InUse, 0);
    platform::StoreFlag(hook.ProcessKey, 1);

    if (!OpenFiles(line_.Files())) {
        platform::StoreFlag(hook.Suspended, 1);
        return false; // no tavlet file: end without a message
    }
    config_->SaveSettings(0);
    CreateMainWindow();
    if (!StartEngine()) {
        return false;
    }
    connect(&instance_, &TSingleInstance::CommandLineReceived, this, &TTavletApp::OnCommandLine);
    if (!StartsHidden(line_, shellSettings_)) {
        window_->show();
    }
    if (InitHook() == 0) {
        prompt_.ShowError("Tavlets", "The keyboard hook could not be installed: typed "
                                     "abbreviations will not expand.");
    }
    return true;
}

void TTavletApp::ImportConfiguration(const std::string& fileName) {
    config::TConfigFile file(
        *config_, platform::RealFileSystem(), prompt_, config::kProgramFileVersion,
        config::TConfigFile::SystemVersionText(platform::RealSystemInfo().OsRelease()));
    file.ImportConfig(fileName);
}

void TTavletApp::ApplySwitches() {
    const TSwitchOverrides o = line_.Overrides();
    config::TConfigManager& c = *config_;
    if (o.NetworkMode) {
        c.SetBoolean("Network Mode", true);
    }
    if (o.AutoSync) {
        c.SetBoolean("Auto Sync", true);
    }
    if (o.Minutes) {
        c.SetInteger("Minutes", *o.Minutes);
    }
    if (o.UseSuffix) {
        c.SetBoolean("Use Suffix", *o.UseSuffix);
    }
    if (o.Prefix) {
        c.SetText("Prefix", *o.Prefix);
    }
    if (o.SolitaryUsage) {
        c.SetBoolean("Solitary Usage", true);
    }
    if (o.CaseSensitive) {
        c.SetInteger("Case Sensitive", *o.CaseSensitive);
    }
    if (o.UseTray) {
        c.SetBoolean("Use Tray", true);
    }
    if (o.Execution) {
        c.SetInteger("Execution", *o.Execution);
    }
}

void TTavletApp::LoadRunSettings() {
    const config::TConfigManager& c = *config_;
    engine::LoadEngineSettings(c, engineSettings_);
    shellSettings_.UseTray = c.Boolean("Use Tray");
    shellSettings_.CloseHides = c.Boolean("Close Hides");
    shellSettings_.HotKey = c.Text("HotKey");
    shellSettings_.ProgHotKey = c.Integer("Prog HotKey");
    shellSettings_.StayOnTop = c.Boolean("Stay On Top");
    shellSettings_.ShowEditor = c.Boolean("Show Editor");
    databaseSettings_.DefaultDataFile = c.DefaultFile();
    databaseSettings_.CurrentFile = c.Text("Current File");
    databaseSettings_.CurrentCategory = c.Integer("Current Category");
    databaseSettings_.BackupFilePattern = c.Text("Backup File Pattern");
    databaseSettings_.ProgramFolder = programPath_.substr(0, programPath_.rfind('/') + 1);
    databaseSettings_.Suffixes = c.Suffixes();
}

bool TTavletApp::OpenFiles(const std::vector<std::string>& extra) {
    if (!database_) {
        database_ = std::make_unique<store::TDatabase>(platform::RealFileSystem(), prompt_,
                                                       databaseSettings_);
    }
    const auto exists = [](const std::string& f) { return platform::RealFileSystem().Exists(f); };
    database_->OpenTavletFiles(FilesToOpen(config_->FileList(), extra, exists));
    RefreshFinder();
    if (window_) {
        window_->RefreshView(true);
        window_->EnableDisable();
    }
    return database_->FileCount() > 0;
}

void TTavletApp::RefreshFinder() {
    finder_.Clear();
    for (int i = 0; i < database_->FileCount(); ++i) {
        finder_.AddFile(database_->File(i).Rows());
    }
}

bool TTavletApp::StartEngine() {
    std::string error;
    clock_ = std::make_unique<platform::BusyWaitClock>(
        [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    platform::x11::X11KeySender::Options options;
    options.Wait = [this](std::chrono::microseconds t) {
        clock_->Delay(std::uint32_t(t.count()), true);
    };
    keys_ = platform::x11::X11KeySender::Open(nullptr, &shared_->Area(), options, &error);
    foreground_ = platform::x11::X11ForegroundWindow::Open(nullptr, &error);
    if (!keys_ || !foreground_) {
        prompt_.ShowError("Tavlets", "Tavlets needs an X11 desktop: " + error);
        exitCode_ = 1;
        return false;
    }
    shared_->Data().LastWindowHandle = foreground_->Handle();
    clipboard_ = std::make_unique<QtClipboard>();
    services_ = std::make_unique<engine::TEngineServices>(
        engine::TEngineServices{*keys_, *clock_, *clipboard_, *foreground_, *shared_});
    playback_ = std::make_unique<engine::TPlayback>(
        *keys_, *clock_, *clipboard_, *shared_, prompt_, engineSettings_.Playback,
        engine::TPlayback::DateTimeExpander(engine::IcuFormatSettings(engine::SystemLocaleName())));
    shell_ =
        std::make_unique<TShell>(shellSettings_, engineSettings_, *services_, *playback_, *window_);
    intake_ = std::make_unique<engine::TKeyIntake>(engineSettings_, finder_, *services_, *shell_);
    shell_->AttachIntake(*intake_);
    connect(shell_.get(), &TShell::TerminateRequested, this, [this] {
        Shutdown();
        QCoreApplication::quit();
    });
    connect(shell_.get(), &TShell::ReloadRequested, this, &TTavletApp::Reload);
    connect(shell_.get(), &TShell::RestoreHooksRequested, this, [] {
        ReleaseHook();
        InitHook();
    });
    window_->installEventFilter(this);
    connect(window_.get(), &ui::TMainWin::TerminateRequested, shell_.get(),
            &TShell::TerminateRequested);
    connect(window_.get(), &ui::TMainWin::HideRequested, shell_.get(), &TShell::HideMainWindow);
    connect(window_.get(), &ui::TMainWin::RestoreHooksRequested, shell_.get(),
            &TShell::RestoreHooksRequested);
    connect(shell_.get(), &TShell::MenuCommand, window_.get(), [this](const QString& caption) {
        if (caption == QStringLiteral("Restore &Toolbars && Window Positions")) {
            window_->RestoreToolbarsAndPositions();
        }
    });

    filter_ = std::make_unique<TNativeHookFilter>(
        InternAtom(platform::x11::HookMessageAtomName),
        [this](std::uint32_t m, std::uint32_t w, std::uint32_t l) {
            shell_->HookMessage(m, w, l);
        });
    qApp->installNativeEventFilter(filter_.get());
    hotKeys_ = platform::x11::X11HotKeys::Open(nullptr, &error);
    if (hotKeys_) {
        shell_->SetHotKeys(
            {[this](int id, const THotKey& key) {
                 return hotKeys_->Register(id, key.Key, {key.Shift, key.Ctrl, key.Alt, false});
             },
             [this](int id) { hotKeys_->Unregister(id); }});
        hotKeyNotifier_ =
            std::make_unique<QSocketNotifier>(hotKeys_->FileDescriptor(), QSocketNotifier::Read);
        connect(hotKeyNotifier_.get(), &QSocketNotifier::activated, this, [this] {
            for (int id : hotKeys_->Pressed()) {
                shell_->HotKeyPressed(id);
            }
        });
    }
    shell_->ApplySettings();
    return true;
}

void TTavletApp::CreateMainWindow() {
    windows_ = platform::x11::X11WindowList::Open(nullptr);
    const TSwitchOverrides o = line_.Overrides();
    window_ = std::make_unique<ui::TMainWin>(ui::TMainWinContext{
        *database_, databaseSettings_, *config_, prompt_, o.Browse, o.BrowseAll, "", nullptr});
    connect(window_.get(), &ui::TMainWin::FilesChanged, this, &TTavletApp::RefreshFinder);
    const auto editorContext = [this] {
        return ui::TEditorContext{*database_,
                                  *config_,
                                  prompt_,
                                  [this] {
                                      if (intake_) {
                                          intake_->ClearTypedBuffer();
                                      }
                                  },
                                  windows_.get(),
                                  nullptr};
    };
    window_->SetEditor(
        [this, editorContext](std::int32_t category) {
            ui::TfrmEditor::RunNew(editorContext(), window_.get(), category);
        },
        [this, editorContext](std::int32_t id) {
            ui::TfrmEditor::RunEdit(editorContext(), window_.get(), id);
        });
}

void TTavletApp::Reload(int wParam) {
    config_->LoadSettings(0);
    LoadRunSettings();
    if (wParam != 1) {
        database_->CloseAllTavletFiles();
        if (!OpenFiles({})) {
            platform::StoreFlag(shared_->Data().Suspended, 1);
            Shutdown();
            QCoreApplication::exit(0);
            return;
        }
    }
    shell_->ApplySettings();
}

bool TTavletApp::eventFilter(QObject* watched, QEvent* event) {
    if (window_ && watched == window_.get() && !shutDown_) {
        if (event->type() == QEvent::Close) {
            if (!shell_->CloseRequested()) {
                event->ignore();
                return true;
            }
            Shutdown();
            QCoreApplication::quit();
        } else if (event->type() == QEvent::WindowStateChange && window_->isMinimized() &&
                   shellSettings_.UseTray) {
            shell_->MinimiseRequested();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TTavletApp::OnCommandLine(const QString& raw) {
    const TCommandLine line = TCommandLine::FromRaw(raw.toStdString());
    if (!line.Files().empty()) {
        OpenFiles(line.Files());
    }
    if (line.Show()) {
        shell_->DoProgActivate();
    }
}

void TTavletApp::Shutdown() {
    if (shutDown_ || !shell_) {
        return;
    }
    shutDown_ = true;
    if (filter_) {
        qApp->removeNativeEventFilter(filter_.get());
    }
    ReleaseHook();
    if (window_) {
        window_->SetClosing(true);
        window_->SaveOnClose();
    }
    config_->SaveSettings(0);
}

} // namespace tavlets::shell

#include "TTavletApp.h"

#include "ui/TfrmEditor.h"

#include "QtClipboard.h"
#include "TMainWinClosing.h"
#include "TNativeHookFilter.h"
#include "TStartPlan.h"
#include "TfrmMonitor.h"

#include "common/CallTrail.h"

#include "config/BugReporterPath.h"
#include "config/TConfigFile.h"
#include "engine/EngineSettingsFromConfig.h"
#include "engine/IcuFormatSettings.h"
#include "platform/HookMessages.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/ProcessState.h"
#include "platform/x11/HookClientMessage.h"
#include "platform/x11/X11DisplayLoss.h"
#include "platform/x11/hook/tvxHook.h"
#include "ui/QtFormWindow.h"
#include "ui/THelp.h"
#include "ui/TfrmEditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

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

std::string Flag(std::uint8_t value) {
    return value ? "True" : "False";
}

std::string NowText() {
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    return (locale.toString(now.date(), QLocale::ShortFormat) + " " +
            locale.toString(now.time(), QLocale::LongFormat))
        .toStdString();
}

} // namespace

TTavletApp::TTavletApp(TCommandLine line, std::string programPath)
    : line_(std::move(line)), programPath_(std::move(programPath)) {}

TTavletApp::~TTavletApp() {
    Shutdown();
    ui::SetHelpPrompt(nullptr);
    if (window_) {
        window_->removeEventFilter(this);
    }
    // The application's connection closes after this.
    platform::x11::X11DisplayLoss::ForgetToolkitConnection();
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
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    platform::x11::X11DisplayLoss::EndProcessOnLoss("tavlet", x11 ? x11->connection() : nullptr);
    if (SecondInstance()) {
        return false;
    }
    std::string error;
    shared_ = platform::x11::PosixSharedHookMemory::Open(
        platform::x11::PosixSharedHookMemory::Mode::OpenExisting, &error);
    if (!shared_) {
        prompt_.ShowError("Tavlets InstManager Error",
                          "Could not create memory mapped file.\r\n\r\n" + error);
        return false;
    }

    config_ = std::make_unique<config::TConfigManager>(
        config::ConfigContext{platform::RealFileSystem(), folders_, platform::RealSystemInfo(),
                              prompt_, programPath_, "", ""});
    config_->SetElevatedRunner(&elevated_);
    config_->ReadPrefLocation();
    if (const std::optional<std::string> file = line_.ImportConfig()) {
        ImportConfiguration(*file);
    }
    config_->LoadSettings(0);
    ApplySwitches();
    LoadRunSettings();

    config::Globals& globals = config_->GetGlobals();
    debugLog_ = std::make_unique<config::TDebugLog>(platform::RealFileSystem(), prompt_,
                                                    globals.GetDocumentsDir(false));
    errorReport_ = std::make_unique<config::TErrorReport>(globals, config_->ProgramFileName());
    errorReport_->InitialLocation();
    ApplyDiagnosticsSettings();
    const std::optional<std::string> osRelease = platform::RealSystemInfo().OsRelease();
    const platform::MemoryKb memory = platform::PhysicalMemory();
    snapshot_ = {config::kProgramFileVersion, globals.GetSystemVersion(),
                 config::LinuxOsName(osRelease).name, memory.total, memory.available};
    close_ = std::make_unique<TCloseSequence>(
        TCloseActions{nullptr,
                      [this] {
                          if (hotKeys_) {
                              hotKeys_->Unregister(0);
                              hotKeys_->Unregister(1);
                          }
                      },
                      [this] { config_->SaveSettings(0); },
                      [this] {
                          if (filter_) {
                              qApp->removeNativeEventFilter(filter_.get());
                          }
                          ReleaseHook();
                          // No playback follows: the keycodes it borrowed go back.
                          if (keys_) {
                              keys_->GiveBackKeycodes();
                          }
                      },
                      [this] { CloseForReal(); },
                      [this](const std::string& c, const std::string& m) { ReportError(c, m); },
                      [] {
                          std::fflush(nullptr);
                          std::_Exit(1);
                      }},
        *debugLog_, prompt_);
    close_->SetParts(closingParts_);

    char version[25] = {};
    getHookVersion(version);
    if (std::memcmp(version, kHookVersion, sizeof kHookVersion) != 0) {
        prompt_.ShowError("Tavlets", "The library, \"TVXHOOK.DLL\", is an incorrect version.\r\n"
                                     "Tavlets will now halt.");
        close_->SetQuittingSilently();
        exitCode_ = 1;
        return false;
    }

    FirstRun();
    CountStart();

    platform::TSharedHookData& hook = shared_->Data();
    platform::StoreFlag(hook.LastDead, 0);
    platform::StoreFlag(hook.Suspended, 0);
    platform::StoreFlag(hook.InUse, 0);
    platform::StoreFlag(hook.ProcessKey, 1);

    if (!OpenFiles(line_.Files())) {
        close_->SetQuittingSilently();
        platform::StoreFlag(hook.Suspended, 1);
        return false; // no tavlet file: end without a message
    }
    config_->SaveSettings(0);
    CreateMainWindow();
    window_->ListOpenFilesAsRecent();
    if (!StartEngine()) {
        return false;
    }
    connect(&instance_, &TSingleInstance::CommandLineReceived, this, &TTavletApp::OnCommandLine);
    if (!StartsHidden(line_, shellSettings_)) {
        window_->show();
    }
    // The help reports a missing page in the program's own boxes; the file
    // association question and the quick start guide show once.
    ui::SetHelpPrompt(&prompt_);
    window_->AssociationAtStart();
    window_->QuickStartAtStart();
    if (config_->Boolean("Backup On Start") && !config_->Boolean("First Time")) {
        window_->BackupAllFiles(true);
    }
    if (InitHook() == 0) {
        prompt_.ShowError("Tavlets", "The keyboard hook could not be installed: typed "
                                     "abbreviations will not expand.");
    }
    connect(qApp, &QGuiApplication::applicationStateChanged, shell_.get(),
            [this](Qt::ApplicationState state) {
                shell_->ApplicationActivated(state == Qt::ApplicationActive);
            });
    WatchTermination();
    debugLog_->LogIt("----------------[ Starting Tavlets: " + NowText() + " ]----------------");
    return true;
}

void TTavletApp::CountStart() {
    config_->SetInteger("Uses", config_->Integer("Uses") + 1);
    config_->SaveSettings(config::grp::Root);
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
    // The configured list becomes the union with the "/F" files that exist. A
    // listed file that is missing is asked about and stays listed unless the
    // user picks another file in its place.
    config_->FileList() =
        OpenListedFiles(FilesToOpen(config_->FileList(), extra, exists),
                        [this](std::string& path) { return database_->OpenTavletFile(path); });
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
    // Messages are looked at every 5 ms during a playback: soon enough for an
    // abort to stop it at once as far as the user can tell, and each look
    // costs tens of microseconds of the processor the target needs to take
    // the keys.
    clock_ = std::make_unique<platform::BusyWaitClock>(
        [this] {
            ++waitDepth_;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            --waitDepth_;
        },
        platform::BusyWaitClock::Now{}, std::chrono::milliseconds(5));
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
        engine::TPlayback::DateTimeExpander(engine::IcuFormatSettings(engine::SystemLocaleName())),
        foreground_.get());
    shell_ =
        std::make_unique<TShell>(shellSettings_, engineSettings_, *services_, *playback_, *window_);
    intake_ = std::make_unique<engine::TKeyIntake>(engineSettings_, finder_, *services_, *shell_);
    shell_->AttachIntake(*intake_);
    shell_->SetKeepShown([this] { return monitorOpen_ || (window_ && window_->KeepsShown()); });
    connect(shell_.get(), &TShell::TerminateRequested, this, &TTavletApp::CloseForReal);
    connect(shell_.get(), &TShell::DiagnosticsRequested, this, &TTavletApp::ShowDiagnostics);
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
        } else if (caption == QStringLiteral("Restore Program &Defaults...")) {
            window_->RestoreDefaults();
        } else if (caption == QStringLiteral("Restore &File Associations")) {
            window_->RestoreAssociations();
        } else {
            window_->RunTrayHelpCommand(caption);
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
                 return hotKeys_->Register(id, key.Key, {key.Shift, key.Ctrl, key.Alt, key.Win});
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
    network_ = std::make_unique<store::TNetworkStatus>(
        platform::RealFileSystem(), prompt_, [this] { return config_->Boolean("Network Mode"); },
        [this](const std::string& line) {
            if (debugLog_) {
                debugLog_->LogIt(line);
            }
        });
    window_ = std::make_unique<ui::TMainWin>(
        ui::TMainWinContext{*database_, databaseSettings_, *config_, prompt_, o.Browse, o.BrowseAll,
                            config::kProgramFileVersion, network_.get()});
    elevated_.SetOwner(window_.get());
    connect(window_.get(), &ui::TMainWin::FilesChanged, this, &TTavletApp::RefreshFinder);
    connect(window_.get(), &ui::TMainWin::ReloadRequested, this, &TTavletApp::Reload);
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
    // The current file is backed up as the editor opens and as it closes,
    // as the settings ask.
    // Not while the program is closing: its end does not wait for a backup.
    const auto withBackups = [this](const std::function<void()>& run) {
        if (config_->Boolean("Backup On Editor Open") && !close_->Closing()) {
            window_->BackupCurrentFile();
        }
        run();
        if (window_ && config_->Boolean("Backup On Editor Close") && !close_->Closing()) {
            window_->BackupCurrentFile();
        }
    };
    window_->SetEditor(
        [this, editorContext, withBackups](std::int32_t category) {
            withBackups([&] { ui::TfrmEditor::RunNew(editorContext(), window_.get(), category); });
        },
        [this, editorContext, withBackups](std::int32_t id) {
            withBackups([&] { ui::TfrmEditor::RunEdit(editorContext(), window_.get(), id); });
        });
    // Printing needs a printer: they are counted now.
    std::string printerError;
    const int printers = platform::RealSystemInfo().PrinterCount(printerError);
    printersAtStart_ = printers;
    if (printers < 0 && debugLog_) {
        debugLog_->LogIt("Printers could not be counted: " + printerError);
    }
    window_->SetPrinterCount(printers);
    mainWinClosing_ = std::make_unique<TMainWinClosing>(*window_);
    SetClosingParts(mainWinClosing_.get());
}

void TTavletApp::Reload(int wParam) {
    // 1: after the preferences dialog; 2: after a configuration import.
    config_->LoadSettings(0);
    ApplyLoadedSettings();
    if (wParam != 1) {
        // The imported settings place the window and size its columns.
        window_->RestorePositions();
        database_->CloseAllTavletFiles();
        if (!OpenFiles({})) {
            platform::StoreFlag(shared_->Data().Suspended, 1);
            close_->SetQuittingSilently();
            close_->DisableTimers();
            QCoreApplication::exit(0);
            return;
        }
        window_->ListOpenFilesAsRecent();
    }
    window_->ApplySettings();
    shell_->ApplySettings();
}

void TTavletApp::ApplyLoadedSettings() {
    LoadRunSettings();
    ApplyDiagnosticsSettings();
}

void TTavletApp::ApplyDiagnosticsSettings() {
    if (debugLog_) {
        debugLog_->SetEnabled(config_->Boolean("Debug Logging"));
    }
    if (errorReport_) {
        errorReport_->SetFatalErrorPath(
            config_->GetGlobals().ExpandEnvironmentText(config_->Text("Error Path")));
    }
}

bool TTavletApp::eventFilter(QObject* watched, QEvent* event) {
    if (window_ && watched == window_.get() && !shutDown_) {
        if (event->type() == QEvent::Close) {
            if (!shell_->CloseRequested() || !close_->FormCloseQuery()) {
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
    if (shutDown_ || !shell_ || !close_) {
        return;
    }
    shutDown_ = true;
    close_->FormClose();
}

void TTavletApp::SetClosingParts(TClosingParts* parts) {
    closingParts_ = parts;
    if (close_) {
        close_->SetParts(parts);
    }
}

void TTavletApp::CloseForReal() {
    if (shutDown_ || !close_ || !close_->FormCloseQuery()) {
        return;
    }
    Shutdown();
    QCoreApplication::quit();
}

void TTavletApp::SessionEnding() {
    if (close_ && !shutDown_) {
        close_->ShutdownQuery();
    }
}

void TTavletApp::WatchTermination() {
    std::string error;
    signals_ = platform::TerminationSignals::Catch(&error);
    if (signals_) {
        signalNotifier_ =
            std::make_unique<QSocketNotifier>(signals_->FileDescriptor(), QSocketNotifier::Read);
        connect(signalNotifier_.get(), &QSocketNotifier::activated, this, [this] {
            int signal = 0;
            while (const int next = signals_->Take()) {
                signal = next;
            }
            if (signal != 0 && debugLog_) {
                debugLog_->LogIt(std::string("Signal: ") + ::strsignal(signal));
            }
            EndOnSignal();
        });
    } else if (debugLog_) {
        debugLog_->LogIt("Termination signals are not caught: " + error);
    }
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { SessionEnding(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TTavletApp::Shutdown);
}

void TTavletApp::EndOnSignal() {
    if (shutDown_) {
        return;
    }
    if (waitDepth_ > 0) {
        // The signal came while the program types (or waits for the target):
        // the playback stops at its next look at the messages, and the close
        // runs from the event loop once the typing code has returned.
        if (playback_) {
            playback_->Abort();
        }
        QTimer::singleShot(10, this, &TTavletApp::EndOnSignal);
        return;
    }
    SessionEnding();
}

void TTavletApp::UnhandledError(const std::string& className, const std::string& message) {
    if (!close_) {
        std::fprintf(stderr, "tavlet: %s: %s\n", className.c_str(), message.c_str());
        std::fflush(nullptr);
        std::_Exit(1);
    }
    close_->UnhandledError(className, message);
}

void TTavletApp::ReportError(const std::string& className, const std::string& message) {
    const std::string trail = TakeEscapedTrail();
    config::TErrorDetails details{programPath_,
                                  line_.Args(),
                                  NowText(),
                                  className,
                                  message,
                                  0,
                                  platform::CurrentCallStack(),
                                  platform::PhysicalMemory().available};
    errorReport_->SaveError(snapshot_, details);
    // The bug reporter takes the report when there is one; without it the
    // user is told where the report is.
    const std::string reporter = config::GetBugReporterPath(config_->GetGlobals());
    if (QFileInfo(QString::fromStdString(reporter)).isExecutable()) {
        QStringList arguments{trail.empty() ? QStringLiteral("Tavlets")
                                            : QStringLiteral("Tavlets "),
                              QString::fromStdString(config::kRootKey),
                              QString::fromStdString(errorReport_->ReportFile())};
        if (!trail.empty()) {
            arguments << QString::fromStdString(" " + trail);
        }
        QProcess::startDetached(QString::fromStdString(reporter), arguments);
        return;
    }
    std::string text = "Tavlets has met an error it cannot recover from and will close.\r\n\r\n" +
                       className + ": " + message;
    if (!trail.empty()) {
        text += "\r\n\r\nIn progress: " + trail;
    }
    text += "\r\n\r\nThe error report was written to:\r\n" + errorReport_->ReportFile();
    prompt_.ShowError("Tavlets", text);
}

void TTavletApp::ShowDiagnostics() {
    if (monitorOpen_) {
        return;
    }
    monitorOpen_ = true;
    platform::TSharedHookData& hook = shared_->Data();
    TMonitorInfo info;
    info.programName = "Tavlets";
    info.programVersion = config::kProgramFileVersion;
    info.programPath = databaseSettings_.ProgramFolder;
    info.prefLocation = config::LocationDisplayName(config_->PrefLocation());
    info.osVersion = snapshot_.systemName;
    info.crashReportPath = config_->GetGlobals().ExpandEnvironmentText(config_->Text("Error Path"));
    info.globalVariables = {{"hKey", std::to_string(hook.hKey)},
                            {"hMsg", std::to_string(hook.hMsg)},
                            {"HotKey", std::to_string(hook.HotKey)},
                            {"LastDead", Flag(platform::LoadFlag(hook.LastDead))},
                            {"Suspended", Flag(platform::LoadFlag(hook.Suspended))},
                            {"InUse", Flag(platform::LoadFlag(hook.InUse))},
                            {"ProcessKey", Flag(platform::LoadFlag(hook.ProcessKey))},
                            {"Last Window Handle", std::to_string(hook.LastWindowHandle)}};
    const TSwitchOverrides modes = line_.Overrides();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    info.otherFlags = {{"Number of Uses", std::to_string(config_->Integer("Uses"))},
                       {"Number of Printers", PrinterCountText(printersAtStart_)},
                       {"Crashed", Flag(close_->Fatal())},
                       {"BackupInUse", Flag(window_->BackupRunning())},
                       {"BrowseMode", Flag(modes.Browse)},
                       {"BrowseAll", Flag(modes.BrowseAll)},
                       {"GlobExtraError", TrailGet()},
                       {"CanWriteCurrentFile", Flag(window_->FileWritable())},
                       {"LastCurrentFile", window_->CurrentFile()},
                       {"LastErrorMsg", prompt_.LastErrorCaption()},
                       {"ScaleX", QString::number(dpiX / 96.0).toStdString()},
                       {"ScaleY", QString::number(dpiY / 96.0).toStdString()}};
    config::Globals& g = config_->GetGlobals();
    namespace csidl = platform::csidl;
    info.windowsVariables = {
        {"My Documents", g.GetDocumentsDir(false)},
        {"Shared Documents", g.GetDocumentsDir(true)},
        {"Common Documents", g.GetSpecialFolder(csidl::CommonDocuments)},
        {"Application Data", g.GetSpecialFolder(csidl::AppData)},
        {"Local Application Data", g.GetSpecialFolder(csidl::LocalAppData)},
        {"Common Application Data", g.GetSpecialFolder(csidl::CommonAppData)},
        {"Common Application Data #2", g.GetCommonAppDataDir()},
        {"Program Files", g.GetSpecialFolder(csidl::ProgramFiles)},
        {"Common Program Files", g.GetSpecialFolder(csidl::ProgramFilesCommon)},
        {"Common Program Files #2", g.GetCommonFilesDir()},
        {"Temporary directory", g.GetTempDir()},
        {"Desktop", g.GetDesktopDir()},
        {"Startup directory", g.GetSpecialFolder(csidl::Startup)},
        {"Common Startup directory", g.GetSpecialFolder(csidl::CommonStartup)}};
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    for (const QString& printer : QPrinterInfo::availablePrinterNames()) {
        info.printers.push_back(printer.toStdString());
        if (printer == defaultPrinter) {
            info.currentPrinter = int(info.printers.size());
        }
    }
    // The bug reporter numbers the reports in the user's own hive.
    try {
        const config::RegValue* number =
            config_->ReadHive(config::RegRoot::CurrentUser).Find(config::kRootKey, "Report Number");
        if (number && number->type == config::REG_DWORD) {
            info.reportNumber = number->AsDword();
        }
    } catch (const std::exception&) {
        // Shown as the first.
    }
    TfrmMonitor monitor(info);
    monitor.SetChangeLocation([this] { return ChangePrefLocation(); });
    // It comes back where the user last left it.
    ui::QtFormWindow form(monitor, config::FormBorder::Dialog);
    ui::QtScreenLayout layout;
    config_->AdjustFormPos(form, layout, monitor.objectName().toStdString(), 1);
    monitor.exec();
    config_->SaveFormPos(form, layout, monitor.objectName().toStdString());
    monitorOpen_ = false;
}

// "Chan&ge" of the diagnostics window: the user picks the location here,
// with this user's rights; prefhelper writes it where only the administrator
// may. The new location's display name, empty when nothing changed.
std::string TTavletApp::ChangePrefLocation() {
    const config::TPrefLocation now = config_->PrefLocation();
    ChoiceQuestion question;
    question.caption = "Tavlets Preferences Location";
    question.message = "Where should Tavlets keep its preferences?";
    question.text = "The settings in use are saved at the new location.";
    question.options = {"Registry: each user's settings over defaults for all users",
                        "File: settings files in each user's folders",
                        "On USB: one settings file beside the program",
                        "User Registry: each user's settings only"};
    question.preset = int(now);
    const std::optional<int> chosen = prompt_.Choose(question);
    if (!chosen || *chosen < 0 || *chosen > 3 || *chosen == int(now)) {
        return {};
    }
    const auto location = static_cast<config::TPrefLocation>(*chosen);
    const QPoint place = window_ ? window_->pos() : QPoint();
    if (!config_->ChangePrefLocation(location, place.y(), place.x())) {
        return {};
    }
    return config::LocationDisplayName(config_->PrefLocation());
}

} // namespace tavlets::shell

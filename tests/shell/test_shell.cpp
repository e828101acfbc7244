/*
 * Tests TShell driving a typed abbreviation through the engine to playback against a fake
 * platform, together with the tray icon, the tray menus, hot keys and the main window's behaviour.
 * The fixture builds one enabled, global record "sig" that expands to "Hi". It sets every playback
 * delay to zero so the fake keyboard log fills synchronously. The members depend on one another in
 * declaration order: the services and playback refer to fake_, the shell to those, and the intake
 * to the shell. The last member attaches the intake once all of them exist.
 */
#include "shell/TShell.h"

#include "engine/TTavletFinder.h"
#include "platform/HookMessages.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/ScriptedPrompt.h"

#include <QMainWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::shell;
using Lines = std::vector<std::string>;

namespace {

class Shell : public ::testing::Test {
protected:
    Shell() {
        TMemRec rec;
        rec.Name.Assign("sig");
        rec.Enabled = 1;
        rec.UseGlobal = 1;
        rec.SetReplacement("Hi");
        rows_.AddRec(rec);
        finder_.AddFile(rows_);
        // Text method 0 and zero delays make playback type key by key through the fake keyboard,
        // which the tests then read back from the log.
        engine_.Playback.TextMethod = 0;
        engine_.Playback.BeforeBackspaceDelay = engine_.Playback.BetweenBackspaceDelay =
            engine_.Playback.AfterBackspaceDelay = 0;
        engine_.Playback.DelayAfterModifierKeys = false;
    }

    void Type(const std::string& text) {
        for (char c : text) {
            // Each character reaches the shell as a hook message carrying the character in wParam.
            // The cast keeps bytes above 127 from becoming negative.
            shell_.HookMessage(platform::UM_HOOKCHAR, static_cast<unsigned char>(c), 0);
            // The hook library clears InUse when the end-of-playback key reaches it.
            platform::StoreFlag(fake_.hook.Data().InUse, 0);
        }
    }

    fake::FakePlatform fake_;
    fake::ScriptedPrompt prompt_;
    engine::TEngineSettings engine_;
    TShellSettings settings_;
    TMemRecArray rows_;
    engine::TTavletFinder finder_;
    engine::TEngineServices services_{fake_.keys, fake_.clock, fake_.clipboard, fake_.window,
                                      fake_.hook};
    engine::TPlayback playback_{fake_.keys,       fake_.clock, fake_.clipboard, fake_.hook, prompt_,
                                engine_.Playback, {}};
    QMainWindow window_;
    TShell shell_{settings_, engine_, services_, playback_, window_};
    engine::TKeyIntake intake_{engine_, finder_, services_, shell_};
    // A comma expression in a default member initializer runs AttachIntake during construction.
    // Because this member is declared last, intake_ and shell_ already exist when it runs.
    bool attached_ = (shell_.AttachIntake(intake_), true);
};

} // namespace

TEST_F(Shell, TypedAbbreviationIsErasedAndPlayedWithTheRunningPicture) {
    std::vector<TrayPicture> seen;
    // OnPump fires whenever playback pumps the fake clock, so the picture is sampled while
    // playback is still running.
    fake_.clock.OnPump([&] { seen.push_back(shell_.TaskIcon().Picture()); });
    Type("x//sig");
    // The five down/up pairs of 8 match the five characters of "//sig" and erase them, while "x"
    // stays. "Hi" then follows as Shift (16) around 72, then 73. The closing 136 pair is the key
    // that other tests count as proof that exactly one playback ran.
    EXPECT_EQ(fake_.log.Keys(),
              (Lines{"down 8", "up 8", "down 8", "up 8", "down 8", "up 8", "down 8", "up 8",
                     "down 8", "up 8", "down 16", "down 72", "up 72", "up 16", "down 73", "up 73",
                     "down 136", "up 136"}));
    EXPECT_NE(std::find(seen.begin(), seen.end(), TrayPicture::Running), seen.end());
    // Once playback ends, the picture returns to Enabled.
    EXPECT_EQ(shell_.TaskIcon().Picture(), TrayPicture::Enabled);
    EXPECT_FALSE(shell_.PlaybackIsRunning());
}

TEST_F(Shell, SuspendIgnoresTypingUntilResumed) {
    shell_.ToggleSuspend();
    EXPECT_TRUE(shell_.Suspended());
    EXPECT_EQ(shell_.SuspendAction().text(), QStringLiteral("Re&sume Tavlets"));
    EXPECT_EQ(shell_.TaskIcon().Picture(), TrayPicture::Disabled);
    Type("//sig");
    // While suspended, typed characters reach no playback at all.
    EXPECT_TRUE(fake_.log.Keys().empty());

    shell_.ToggleSuspend();
    EXPECT_EQ(shell_.SuspendAction().text(), QStringLiteral("&Suspend Tavlets"));
    EXPECT_EQ(shell_.TaskIcon().Picture(), TrayPicture::Enabled);
    Type("//sig");
    // After resuming, the same typing plays exactly once.
    EXPECT_EQ(fake_.log.CountDown(136), 1);
}

TEST_F(Shell, TrayClickDuringAPlaybackStopsItAndDoesNotOpenTheWindow) {
    rows_.ItemPtr(0)->SetReplacement("a long replacement text");
    fake_.clock.OnPump([&] {
        // Key 69 appears several times in the replacement. The click is sent while playback runs,
        // once the first one has gone down.
        if (shell_.PlaybackIsRunning() && fake_.log.CountDown(69) == 1) { // after the first e
            emit shell_.TaskIcon().Clicked();
        }
    });
    Type("//sig");
    EXPECT_EQ(fake_.log.CountDown(69), 1); // the other e's are not typed
    // Stopping still sends the closing key once.
    EXPECT_EQ(fake_.log.CountDown(136), 1);
    // A click that stops a playback does not open the window. Only a click with no playback opens
    // it.
    EXPECT_FALSE(window_.isVisible());

    emit shell_.TaskIcon().Clicked(); // no playback: the window opens
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(Shell, HookMessagesReachTheirHandlers) {
    // The activate message shows the main window.
    shell_.HookMessage(platform::UM_HOOKACTIVATE, 0, 0);
    EXPECT_TRUE(window_.isVisible());

    rows_.ItemPtr(0)->SetReplacement("abcdef");
    fake_.clock.OnPump([&] {
        // Aborting after 'B' stops playback before 'C' is typed.
        if (fake_.log.CountDown('B') == 1) {
            shell_.HookMessage(platform::UM_HOOKABORT, 0, 0);
        }
    });
    Type("//sig");
    EXPECT_EQ(fake_.log.CountDown('B'), 1);
    EXPECT_EQ(fake_.log.CountDown('C'), 0);

    QSignalSpy reload(&shell_, &TShell::ReloadRequested);
    shell_.HookMessage(platform::UM_RELOAD, 2, 0);
    ASSERT_EQ(reload.count(), 1);
    // The reload message passes its wParam on as the signal's argument.
    EXPECT_EQ(reload.at(0).at(0).toInt(), 2);
}

TEST_F(Shell, CloseAndMinimiseFollowCloseHidesAndUseTray) {
    window_.show();
    settings_.CloseHides = true;
    settings_.UseTray = true;
    // A return of false means the close is refused. With CloseHides and UseTray set, the window is
    // hidden instead.
    EXPECT_FALSE(shell_.CloseRequested());
    EXPECT_FALSE(window_.isVisible());

    window_.show();
    settings_.UseTray = false;
    EXPECT_FALSE(shell_.CloseRequested());
    // Without the tray, a refused close minimises the window so it stays reachable.
    EXPECT_TRUE(window_.isMinimized());

    settings_.CloseHides = false;
    // Once CloseHides is cleared, the close goes ahead.
    EXPECT_TRUE(shell_.CloseRequested());
}

TEST_F(Shell, TrayMenuHoldsTheCommandsInOrder) {
    QStringList captions;
    for (QAction* action : shell_.TrayMenu().actions()) {
        captions << (action->isSeparator() ? QStringLiteral("|") : action->text());
    }
    EXPECT_EQ(captions.join(QLatin1Char(',')).toStdString(),
              "&Open Editor,&Suspend Tavlets,&Tools,&Help,|,&Quick Start Guide...,|,"
              "T&erminate Tavlets");
    QSignalSpy terminate(&shell_, &TShell::TerminateRequested);
    // Terminate is the last entry, and triggering it only emits TerminateRequested.
    shell_.TrayMenu().actions().last()->trigger();
    EXPECT_EQ(terminate.count(), 1);
}

TEST_F(Shell, ApplySettingsSharesTheActivationKeyAndWindow) {
    settings_.ProgHotKey = 4;
    shell_.ApplySettings();
    EXPECT_EQ(fake_.hook.Data().HotKey, 4);
    // ApplySettings writes the activation key and the main window's native id into the hook's
    // shared data.
    EXPECT_EQ(fake_.hook.Data().hMain, static_cast<std::uint32_t>(window_.winId()));
}

TEST_F(Shell, SuffixModeShowsTheHintUntilTheNextCharacter) {
    engine_.UseSuffix = true;
    engine_.UseHint = true;
    engine_.HintPosition = 8;
    Type("si");
    // In suffix mode nothing shows before the whole name has been typed.
    EXPECT_EQ(shell_.Hint(), nullptr);
    Type("g");
    ASSERT_NE(shell_.Hint(), nullptr);
    EXPECT_TRUE(shell_.Hint()->isVisible());
    EXPECT_EQ(shell_.Hint()->ShownName(), QStringLiteral("sig"));
    EXPECT_EQ(shell_.Hint()->ShownText(), QStringLiteral("Hi"));
    EXPECT_EQ(shell_.Hint()->windowTitle(), QStringLiteral("Tavlets Hint"));
    Type("x");
    // The next character destroys the hint rather than hiding it, so Hint() is null again.
    EXPECT_EQ(shell_.Hint(), nullptr);

    // The next hint shows the next abbreviation.
    Type(" si");
    EXPECT_EQ(shell_.Hint(), nullptr);
    Type("g");
    ASSERT_NE(shell_.Hint(), nullptr);
    EXPECT_EQ(shell_.Hint()->ShownName(), QStringLiteral("sig"));
}

TEST_F(Shell, TheSuspendHotKeyIsGrabbedFromTheSettings) {
    std::vector<std::pair<int, THotKey>> grabbed;
    std::vector<int> released;
    // The first callback grabs a key under an id and reports success. The second releases an id.
    shell_.SetHotKeys({[&](int id, const THotKey& key) {
                           grabbed.emplace_back(id, key);
                           return true;
                       },
                       [&](int id) { released.push_back(id); }});
    settings_.HotKey = "Alt+`";
    shell_.ApplySettings();
    ASSERT_EQ(grabbed.size(), 1u);
    EXPECT_EQ(grabbed[0].first, 0);
    EXPECT_EQ(grabbed[0].second, (THotKey{192, false, false, true}));
    // ApplySettings releases id 0 before grabbing it again, so a key from earlier settings never
    // stays grabbed.
    EXPECT_EQ(released, std::vector<int>{0});

    settings_.HotKey = "None";
    shell_.ApplySettings();
    // "None" parses to no key, so id 0 is released and nothing is grabbed.
    EXPECT_EQ(grabbed.size(), 1u); // nothing grabbed
    EXPECT_EQ(released.size(), 2u);

    // Id 0 toggles suspension on each press.
    shell_.HotKeyPressed(0);
    EXPECT_TRUE(shell_.Suspended());
    shell_.HotKeyPressed(0);
    EXPECT_FALSE(shell_.Suspended());
}

TEST_F(Shell, TheDiagnosticsKeyLivesWhileTheProgramIsActive) {
    std::vector<std::pair<int, THotKey>> grabbed;
    std::vector<int> released;
    shell_.SetHotKeys({[&](int id, const THotKey& key) {
                           grabbed.emplace_back(id, key);
                           return true;
                       },
                       [&](int id) { released.push_back(id); }});
    QSignalSpy diagnostics(&shell_, &TShell::DiagnosticsRequested);

    // The diagnostics key uses id 1 and is grabbed only when the program becomes active.
    shell_.ApplicationActivated(true);
    ASSERT_EQ(grabbed.size(), 1u);
    EXPECT_EQ(grabbed[0].first, 1);
    // Ctrl+Alt+Shift+Windows+3.
    EXPECT_EQ(grabbed[0].second, (THotKey{'3', true, true, true, true}));
    shell_.HotKeyPressed(1);
    EXPECT_EQ(diagnostics.count(), 1);
    // Id 1 only emits DiagnosticsRequested and leaves suspension alone.
    EXPECT_FALSE(shell_.Suspended());

    // Deactivated with an activation key chosen: the key goes and the window hides.
    window_.show();
    settings_.ProgHotKey = 1;
    shell_.ApplicationActivated(false);
    // Deactivation releases id 1. With an activation key set, it also hides the window, since that
    // key can bring it back.
    EXPECT_EQ(released, std::vector<int>{1});
    EXPECT_FALSE(window_.isVisible());

    // "None (Do not hide)": the window stays.
    window_.show();
    settings_.ProgHotKey = 0;
    shell_.ApplicationActivated(false);
    // With no activation key, id 1 is still released but the window stays.
    EXPECT_EQ(released, (std::vector<int>{1, 1}));
    EXPECT_TRUE(window_.isVisible());
}

// Qt hides a window to change its stay-on-top flag: applying the settings
// shows a shown window again, with the new flag.
TEST_F(Shell, StayOnTopChangedOnAShownWindowKeepsItShown) {
    window_.show();
    for (bool onTop : {true, false}) {
        settings_.StayOnTop = onTop;
        shell_.ApplySettings();
        EXPECT_EQ(window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_TRUE(window_.isVisible()) << onTop;
        // The check repeats after each change, because Qt may rebuild the native window when the
        // flag changes, and the hook must hold the current id.
        EXPECT_EQ(fake_.hook.Data().hMain, static_cast<std::uint32_t>(window_.winId()));
    }
    window_.hide();
    settings_.StayOnTop = true;
    shell_.ApplySettings();
    // A hidden window takes the new flag but stays hidden.
    EXPECT_FALSE(window_.isVisible());
}

TEST_F(Shell, TrayToolsOfferTheMainMenusCommands) {
    QMenu* tools = nullptr;
    for (QAction* action : shell_.TrayMenu().actions()) {
        if (action->text() == QStringLiteral("&Tools")) {
            tools = action->menu();
        }
    }
    ASSERT_NE(tools, nullptr);
    QStringList captions;
    for (QAction* action : tools->actions()) {
        captions << (action->isSeparator() ? QStringLiteral("|") : action->text());
    }
    EXPECT_EQ(captions.join(QLatin1Char(',')).toStdString(),
              "&Restore Keyboard Hooks,Restore &File Associations,|,Restore Program &Defaults...,"
              "Restore &Toolbars && Window Positions");

    QSignalSpy hooks(&shell_, &TShell::RestoreHooksRequested);
    QSignalSpy commands(&shell_, &TShell::MenuCommand);
    tools->actions()[0]->trigger();
    // Restore Keyboard Hooks has its own signal instead of going through MenuCommand.
    EXPECT_EQ(hooks.count(), 1);
    // The main window's commands, by their captions.
    QAction* associations = tools->actions()[1];
    EXPECT_TRUE(associations->isEnabled());
    associations->trigger();
    // Index 2 is the separator, so index 3 is Restore Program Defaults.
    tools->actions()[3]->trigger();
    ASSERT_EQ(commands.count(), 2);
    // The other entries pass the main window's command caption on to MenuCommand.
    EXPECT_EQ(commands.at(0).at(0).toString(), QStringLiteral("Restore &File Associations"));
    EXPECT_EQ(commands.at(1).at(0).toString(), QStringLiteral("Restore Program &Defaults..."));
}

#include "shell/TfrmMonitor.h"

#include <QTest>

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

TEST(Monitor, ShowsTheSetsAndGeneratesTheCrash) {
    TMonitorInfo info;
    info.globalVariables = {{"hKey", "0"}, {"Suspended", "False"}};
    info.otherFlags = {{"Crashed", "False"}, {"GlobExtraError", ""}};
    info.printers = {};
    // Built with the info alone, the window opens on set 0, the global variables, one row per
    // pair.
    TfrmMonitor monitor(info);
    EXPECT_EQ(monitor.windowTitle(), "Tavlets Program Information");
    ASSERT_EQ(monitor.Tabs()->count(), 3);
    EXPECT_EQ(monitor.Tabs()->tabText(0), "&Program Information");
    EXPECT_EQ(monitor.Tabs()->tabText(1), "&Crash Report");
    EXPECT_EQ(monitor.Tabs()->tabText(2), "&Variables");

    EXPECT_EQ(monitor.Rows()->topLevelItemCount(), 2);
    EXPECT_EQ(monitor.Rows()->topLevelItem(1)->text(0), "Suspended");
    monitor.ShowSet(3);
    EXPECT_EQ(monitor.Rows()->headerItem()->text(0), "Printers (0 of 0):");
    EXPECT_EQ(monitor.Rows()->topLevelItemCount(), 0);

    // "&Save" shows on the "&Variables" tab only.
    monitor.show();
    EXPECT_FALSE(monitor.SaveButton()->isVisible());
    monitor.Tabs()->setCurrentIndex(2);
    EXPECT_TRUE(monitor.SaveButton()->isVisible());
    monitor.Tabs()->setCurrentIndex(1);
    EXPECT_FALSE(monitor.SaveButton()->isVisible());

    // Enter closes the window (OK) also when the focus sits on "Generate Crash",
    // as it does after "&Save" hides with its tab: only a click or Space crashes.
    monitor.Tabs()->setCurrentIndex(2);
    monitor.activateWindow();
    monitor.SaveButton()->setFocus();
    monitor.Tabs()->setCurrentIndex(1);
    auto* generate = monitor.findChild<QPushButton*>(QStringLiteral("btnGenerateCrash"));
    ASSERT_NE(generate, nullptr);
    generate->setFocus();
    // If Enter triggered the crash, EAccessViolation would escape here. Instead the dialog is
    // accepted and hidden.
    EXPECT_NO_THROW(QTest::keyClick(generate, Qt::Key_Return));
    EXPECT_EQ(monitor.result(), QDialog::Accepted);
    EXPECT_FALSE(monitor.isVisible());

    try {
        // GenerateCrash throws EAccessViolation with a fixed message. ADD_FAILURE catches a call
        // that returns normally.
        TfrmMonitor::GenerateCrash();
        ADD_FAILURE() << "no error raised";
    } catch (const EAccessViolation& e) {
        EXPECT_STREQ(e.what(), "This is an intentionally generated crash. This is a test.");
    }
}

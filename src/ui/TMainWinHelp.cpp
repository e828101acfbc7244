// The main window's help commands: the help viewer at its topics, the About
// box, and the maker's web pages.

#include "TActivityScope.h"
#include "TMainWin.h"

#include "QuickStartAtStart.h"
#include "TAboutBox.h"
#include "THelp.h"
#include "TWebPages.h"

#include "config/ConfigTypes.h"

#include <QDesktopServices>
#include <QUrl>

namespace tavlets::ui {

namespace {

// QuickStart and Tutorial pass these topic names to ShowHelp, while HelpContents passes an empty
// topic.
const char* const kQuickStartTopic = "Quick_Start_Guide";
const char* const kTutorialTopic = "Tutorial___Prefix_Keys";

// An opener set through SetWebOpener receives the address in place of the desktop's default
// handler. An empty std::function fails the check, so the address then goes to QDesktopServices.
void OpenPage(const std::function<void(const std::string&)>& opener, const std::string& url) {
    if (opener) {
        opener(url);
    } else {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    }
}

// The version the program runs as; tests give their own.
std::string RunningVersion(const std::string& given) {
    return given.empty() ? config::kProgramFileVersion : given;
}

} // namespace

// Each help action's triggered signal runs the slot of the same name. RunTrayHelpCommand depends
// on these connections, since it only triggers actions.
void TMainWin::ConnectHelpCommands() {
    using C = MainCommand;
    connect(Action(C::HelpContents), &QAction::triggered, this, &TMainWin::HelpContents);
    connect(Action(C::QuickStart), &QAction::triggered, this, &TMainWin::QuickStart);
    connect(Action(C::Tutorial), &QAction::triggered, this, &TMainWin::Tutorial);
    connect(Action(C::About), &QAction::triggered, this, &TMainWin::About);
    connect(Action(C::OnlineSupport), &QAction::triggered, this, &TMainWin::OnlineSupport);
    connect(Action(C::CheckUpdate), &QAction::triggered, this, &TMainWin::CheckUpdate);
}

void TMainWin::HelpContents() {
    ShowHelp(this, "");
}

void TMainWin::QuickStart() {
    ShowHelp(this, kQuickStartTopic);
}

void TMainWin::Tutorial() {
    ShowHelp(this, kTutorialTopic);
}

void TMainWin::About() {
    // The activity scope is held for the whole modal exec of the About box.
    const TActivityScope activity(activities_);
    TAboutBox box(RunningVersion(ctx_.ProgramVersion), this);
    box.exec();
}

void TMainWin::OnlineSupport() {
    OpenPage(webOpener_, SupportPageAddress());
}

void TMainWin::CheckUpdate() {
    // The update page address carries the running version, so it matches what the About box shows.
    OpenPage(webOpener_, UpdatePageAddress(RunningVersion(ctx_.ProgramVersion)));
}

void TMainWin::SetWebOpener(std::function<void(const std::string&)> opener) {
    // Passing an empty function sends later pages back to the desktop handler, because OpenPage
    // tests the opener before using it.
    webOpener_ = std::move(opener);
}

void TMainWin::QuickStartAtStart() {
    // TakeQuickStartAtStart decides from the configuration, and the guide opens only when it
    // returns true.
    if (TakeQuickStartAtStart(ctx_.Config)) {
        QuickStart();
    }
}

bool TMainWin::RunTrayHelpCommand(const QString& caption) {
    using C = MainCommand;
    // Captions must match exactly and case-sensitively, accelerator ampersand included. For
    // example, "&About..." triggers the About action, which runs About() through
    // ConnectHelpCommands. Any other caption, such as one for online support, returns false.
    static const std::pair<const char*, MainCommand> kItems[] = {
        {"Tavlets &Help", C::HelpContents},
        {"&Tutorial...", C::Tutorial},
        {"&About...", C::About},
        {"&Quick Start Guide...", C::QuickStart}};
    for (const auto& [text, command] : kItems) {
        if (caption == QString::fromUtf8(text)) {
            Action(command)->trigger();
            return true;
        }
    }
    return false;
}

} // namespace tavlets::ui

// The main window's Tools commands on the whole program: the configuration
// file written and read, the defaults tool started, and the association of
// tavlet files with the program.

#include "AssociationAtStart.h"
#include "TActivityScope.h"
#include "TMainWin.h"
#include "TWaitCursor.h"
#include "TfrmYesNo.h"

#include "config/ConfigTypes.h"
#include "config/Globals.h"
#include "config/TConfigFile.h"

#include <QFileInfo>
#include <QProcess>

#include <filesystem>

namespace tavlets::ui {

namespace {

// Description and pattern pairs are separated by bars. Import and export share this filter.
const char* const kConfigFilter = "Configuration Files (*.wcfg)|*.wcfg|All Files (*.*)|*.*";
// The name is appended to ProgramFolder() as it stands, with no separator added.
const char* const kDefaultsTool = "tvxdef";

} // namespace

// A new configuration file object is built on each call from the current settings, the file
// system, the prompt, the program version and the OS release text. Import and export each build
// their own.
config::TConfigFile TMainWin::ConfigurationFile() {
    config::Globals& globals = ctx_.Config.GetGlobals();
    return config::TConfigFile(
        ctx_.Config, globals.Files(), ctx_.Prompt, config::kProgramFileVersion,
        config::TConfigFile::SystemVersionText(globals.System().OsRelease()));
}

void TMainWin::ImportConfiguration() {
    const TActivityScope activity(activities_);
    if (ctx_.BrowseAllMode) {
        return;
    }
    FileChoice choice;
    choice.caption = "Import Program Settings";
    choice.filter = kConfigFilter;
    const std::optional<std::string> chosen = ctx_.Prompt.ChooseFile(choice);
    // A cancelled choice (nullopt) or an empty path leaves everything unchanged.
    if (!chosen || chosen->empty()) {
        return;
    }
    {
        // The wait cursor is scoped to the import alone, so it is gone before the reload request
        // is emitted.
        TWaitCursor wait;
        ConfigurationFile().ImportConfig(*chosen);
    }
    emit ReloadRequested(2); // settings and files again, as the file says
}

void TMainWin::ExportConfiguration() {
    const TActivityScope activity(activities_);
    FileChoice choice;
    choice.caption = "Export Program Settings";
    choice.filter = kConfigFilter;
    // Presumably this asks the chooser for a save dialog, so the file need not exist yet.
    choice.forSaving = true;
    const std::optional<std::string> chosen = ctx_.Prompt.ChooseFile(choice);
    if (!chosen || chosen->empty()) {
        return;
    }
    std::string path = *chosen;
    // An extension is added only when there is none: "settings" becomes "settings.wcfg", but
    // "settings.txt" stays as chosen.
    if (std::filesystem::path(path).extension().empty()) {
        path += ".wcfg";
    }
    SaveOnClose(); // the positions and layouts as they are now go into the file
    TWaitCursor wait;
    ConfigurationFile().ExportConfig(path);
}

void TMainWin::RestoreDefaults() {
    const TActivityScope activity(activities_);
    if (ctx_.BrowseAllMode) {
        return;
    }
    const std::string tool = ctx_.Config.GetGlobals().ProgramFolder() + kDefaultsTool;
    const QString path = QString::fromStdString(tool);
    // The tool must exist as a regular file; otherwise the user is told to reinstall and nothing
    // is started.
    if (!QFileInfo(path).isFile()) {
        ctx_.Prompt.Ask("Error",
                        "The file, \"" + tool + ",\" does not exist." + "\r\n" +
                            "Please reinstall the program in order to recreate this file.",
                        PromptButtons::Ok, PromptIcon::Error);
        return;
    }
    // The tool tells this window to read the settings again when it is done.
    const QStringList arguments{QString::number(winId())};
    // The tool runs detached, independent of this process. A failure to start is reported but
    // changes nothing here.
    if (!QProcess::startDetached(path, arguments)) {
        ctx_.Prompt.Ask("Error", "The file, \"" + tool + ",\" could not be started.",
                        PromptButtons::Ok, PromptIcon::Error);
    }
}

void TMainWin::RestoreAssociations() {
    const TActivityScope activity(activities_);
    // When associations do not apply at the current preference location, no question is asked.
    if (!AssociationsApply(ctx_.Config.PrefLocation())) {
        return;
    }
    const std::string title = "Tavlets";
    // The association is set only on a Yes answer.
    if (ctx_.Prompt.Ask(title,
                        "This will restore the .TVX file extension to be\r\nassociated with " +
                            title + "." + "\r\n" + "Would you like to continue?",
                        PromptButtons::YesNo, PromptIcon::Warning) == PromptAnswer::Yes) {
        ctx_.Config.SetFileAssociation();
    }
}

void TMainWin::AssociationAtStart() {
    // dontAsk is passed by reference, so the dialog's checkbox reaches AskAssociationAtStart,
    // which decides whether to ask at all.
    AskAssociationAtStart(
        ctx_.Config, [this](const std::string& message, const std::string& caption, bool& dontAsk) {
            return AskYesNo(this, message, caption, dontAsk);
        });
}

} // namespace tavlets::ui

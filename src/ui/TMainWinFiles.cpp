// The main window's file commands: new, open, reopen and close, and the
// recently used file list.

#include "RecentFiles.h"
#include "TActivityScope.h"
#include "TMainWin.h"
#include "TfrmOpen.h"

#include "common/TCodePage.h"
#include "config/SettingsCatalogue.h"

#include <filesystem>

namespace tavlets::ui {

namespace {

// Pairs of caption and pattern, separated by '|'.
const char* const kFilter = "Tavlet Files (*.tvx)|*.tvx|All Files (*.*)|*.*";

// Only '/' counts as a separator, and the slash is kept: "/data/a.tvx" gives "/data/"; a bare name
// gives an empty string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::optional<TFileChoice> TMainWin::ChooseTavletFile(bool create) {
    config::TConfigManager& c = ctx_.Config;
    // A path counts as open when the database has an index for it.
    const auto isOpen = [this](const std::string& path) {
        return ctx_.Database.IndexOfFile(path) >= 0;
    };
    if (c.Boolean("Use Advanced File Dialog")) {
        TfrmOpen dialog(c, ctx_.Prompt, create, isOpen, this);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        // Only the advanced dialog saves the Dialogs group, and only after OK.
        c.SaveSettings(config::grp::Dialogs);
        return TFileChoice{dialog.ChosenFile(), dialog.CloseAll()};
    }
    FileChoice choice;
    choice.caption = create ? "Create New Tavlet File" : "Open Tavlet File";
    choice.filter = kFilter;
    choice.initialFolder = c.GetLastDir("Tavlet File");
    choice.defaultName = "";
    choice.forSaving = create;
    std::optional<std::string> chosen = ctx_.Prompt.ChooseFile(choice);
    // An empty answer counts as cancelled.
    if (!chosen || chosen->empty()) {
        return std::nullopt;
    }
    std::string path = *chosen;
    // The folder is remembered before the open check, so it is kept even when the choice is then
    // refused.
    c.SetLastDir("Tavlet File", FolderOf(path));
    // Only a new file gets the extension, and only when it has none: "notes" becomes "notes.tvx",
    // while "notes.txt" stays as typed.
    if (create && std::filesystem::path(path).extension().empty()) {
        path += ".tvx";
    }
    // The check uses the path after the extension was added.
    if (isOpen(path)) {
        ctx_.Prompt.ShowError("Tavlets NewFileAction Error",
                              create ? "The specified file is currently in use by Tavlets.\r\n"
                                       "It cannot be created."
                                     : "The specified file is already open.");
        return std::nullopt;
    }
    // Every other open file is closed first unless "Leave Files Open" is on.
    return TFileChoice{path, !c.Boolean("Leave Files Open")};
}

// Copies the database's open files and current file into the configuration in memory; the callers
// save it afterwards with SaveFileSettings.
void TMainWin::SyncOpenFiles() {
    std::vector<std::string> list;
    ctx_.Database.GetOpenFileNames(list);
    ctx_.Config.FileList() = list;
    ctx_.Config.SetText("Current File", ctx_.DatabaseSettings.CurrentFile);
}

void TMainWin::SaveFileSettings() {
    ctx_.Config.SaveSettings(config::grp::Files);
    ctx_.Config.SaveSettings(config::grp::Miscellaneous);
}

void TMainWin::AfterFilesChanged(const std::string& chosen) {
    // The chosen file becomes current at its top level only if it really opened; otherwise the
    // current file stays as it was.
    if (ctx_.Database.IndexOfFile(chosen) >= 0) {
        SetCurrent(chosen, CatTopLevel);
    }
    SaveFileSettings();
    RefreshView(true);
    FillReopenMenu();
    EnableDisable();
    emit FilesChanged();
}

void TMainWin::OpenChosen(const TFileChoice& choice) {
    std::string path = choice.Path;
    // A copy of the files open before, to fall back on if nothing opens.
    const std::vector<std::string> kept = ctx_.Config.FileList();
    if (choice.CloseAll) {
        ctx_.Database.CloseAllTavletFiles();
        std::vector<std::string> list;
        // When closing all, the machine's listed files that still exist are opened again together
        // with the chosen one.
        for (const std::string& file : ctx_.Config.MachineFileNames()) {
            if (ctx_.Config.GetGlobals().Files().Exists(file)) {
                list.push_back(file);
            }
        }
        list.push_back(path);
        ctx_.Database.OpenTavletFiles(list);
    } else {
        ctx_.Database.OpenTavletFile(path);
    }
    SyncOpenFiles();
    AddToMru(ctx_.Config.MruList(), path);
    ctx_.Config.SaveSettings(config::grp::Mru);
    // If no file is open afterwards, the files that were open before are opened again.
    if (ctx_.Config.FileList().empty()) {
        ctx_.Database.CloseAllTavletFiles();
        ctx_.Database.OpenTavletFiles(kept);
        SyncOpenFiles();
    }
    AfterFilesChanged(path);
}

void TMainWin::NewFile() {
    const TActivityScope activity(activities_);
    if (ctx_.BrowseMode || ctx_.BrowseAllMode) {
        return;
    }
    const std::optional<TFileChoice> choice = ChooseTavletFile(true);
    if (!choice) {
        return;
    }
    // A file that could not be created is not opened; the database has already told the user why.
    if (!ctx_.Database.CreateTavletFile(choice->Path)) {
        return; // the database said why
    }
    OpenChosen(*choice);
}

void TMainWin::OpenFile() {
    const TActivityScope activity(activities_);
    if (ctx_.BrowseAllMode) {
        return;
    }
    const std::optional<TFileChoice> choice = ChooseTavletFile(false);
    if (!choice) {
        return;
    }
    OpenChosen(*choice);
}

void TMainWin::Reopen(const std::string& picked) {
    const TActivityScope activity(activities_);
    if (ctx_.BrowseAllMode || picked.empty()) {
        return;
    }
    platform::FileSystem& files = ctx_.Config.GetGlobals().Files();
    // Unlike Open, a missing entry or a file that is already open ends the command without a
    // message.
    if (!files.Exists(picked) || ctx_.Database.IndexOfFile(picked) >= 0) {
        return; // missing or open already: nothing to say
    }
    const std::vector<std::string> previous = ctx_.Config.FileList();
    // The same steps as OpenChosen, but here the setting decides directly whether the other files
    // are closed.
    if (!ctx_.Config.Boolean("Leave Files Open")) {
        ctx_.Database.CloseAllTavletFiles();
        std::vector<std::string> list;
        for (const std::string& file : ctx_.Config.MachineFileNames()) {
            if (files.Exists(file)) {
                list.push_back(file);
            }
        }
        ctx_.Database.OpenTavletFiles(list);
    }
    std::string path = picked;
    ctx_.Database.OpenTavletFile(path);
    SyncOpenFiles();
    // The same fallback as in OpenChosen: an empty file list brings back the files that were open
    // before.
    if (ctx_.Config.FileList().empty()) {
        ctx_.Database.CloseAllTavletFiles();
        ctx_.Database.OpenTavletFiles(previous);
        SyncOpenFiles();
    } else if (ctx_.Database.IndexOfFile(path) >= 0) {
        SetCurrent(path, CatTopLevel);
    }
    SaveFileSettings();
    RefreshView(true);
    AddToMru(ctx_.Config.MruList(), path);
    ctx_.Config.SaveSettings(config::grp::Mru);
    FillReopenMenu();
    EnableDisable();
    emit FilesChanged();
}

void TMainWin::CloseFile() {
    const TActivityScope activity(activities_);
    // The last open file cannot be closed; the command does nothing with fewer than two.
    if (ctx_.BrowseAllMode || ctx_.Database.FileCount() < 2) {
        return;
    }
    ctx_.Database.CloseTavletFile(CurrentFile());
    SyncOpenFiles();
    const std::vector<std::string>& list = ctx_.Config.FileList();
    // The first file still open becomes current, at its top level.
    SetCurrent(list.empty() ? std::string() : list.front(), CatTopLevel);
    RefreshView(true);
    SaveFileSettings();
    EnableDisable();
    emit FilesChanged();
}

void TMainWin::ListOpenFilesAsRecent() {
    std::vector<std::string> open;
    ctx_.Database.GetOpenFileNames(open);
    platform::FileSystem& files = ctx_.Config.GetGlobals().Files();
    for (const std::string& path : open) {
        // Paths that no longer exist are left off the recently used list.
        if (files.Exists(path)) {
            AddToMru(ctx_.Config.MruList(), path);
        }
    }
    ctx_.Config.SaveSettings(config::grp::Mru);
    FillReopenMenu();
}

void TMainWin::FillReopenMenu() {
    // The menu is rebuilt from the list each time; each item captures its entry by value, so it
    // stays valid after the list changes.
    reopenMenu_->clear();
    const std::vector<std::string> entries = ReopenEntries(ctx_.Config.MruList());
    for (const std::string& entry : entries) {
        QAction* item = reopenMenu_->addAction(QString::fromStdString(entry));
        connect(item, &QAction::triggered, this, [this, entry] { Reopen(entry); });
    }
    // Reopen stays off in Browse All mode even when there are entries.
    const bool any = !entries.empty() && !ctx_.BrowseAllMode;
    Action(MainCommand::Reopen)->setEnabled(any);
    reopenMenu_->setEnabled(any);
    // With entries, the Open button gets a split drop-down holding the Reopen menu; without them,
    // it has no menu at all.
    openButton_->setPopupMode(any ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    openButton_->setMenu(any ? reopenMenu_ : nullptr);
}

} // namespace tavlets::ui

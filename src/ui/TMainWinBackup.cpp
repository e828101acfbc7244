// TMainWin: the Backup and Restore commands.

#include "common/PathParts.h"

#include "TActivityScope.h"
#include "TMainWin.h"
#include "TfrmBackingUp.h"

#include "common/TCodePage.h"
#include "store/BackupName.h"
#include "store/BackupSettingsFromConfig.h"
#include "store/TBackup.h"

#include <QApplication>

namespace tavlets::ui {

namespace {

// One backup run with the backing-up window, marked as running meanwhile.
template <typename Run>
auto RunWithWindow(const TMainWinContext& ctx, bool& running, const Run& run) {
    // The flag is raised before the backup and its window are built, and the Done guard below
    // lowers it on every way out of this function, including an exception thrown by run, so a
    // failed run cannot leave later backups blocked.
    running = true;
    store::TBackup backup(ctx.Database.Files(), ctx.Prompt, store::BackupSettingsFrom(ctx.Config));
    TfrmBackingUp window({ctx.Config.Integer("Backup Dialog Done Time"),
                          ctx.Config.Integer("Backup Dialog Fade Increment")});
    backup.SetProgress(&window);
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running};
    // The return type follows run: nothing for BackupAll, the bool of BackupOne for
    // BackupCurrentFile.
    return run(backup);
}

} // namespace

void TMainWin::BackupAllFiles(bool atStart) {
    const TActivityScope activity(activities_);
    // A request made while a backup runs is dropped, not queued. The activity scope above still
    // counts it, so the window stays shown until this returns.
    if (closing_ || backupRunning_) {
        return;
    }
    std::vector<std::string> paths;
    ctx_.Database.GetOpenFileNames(paths);
    RunWithWindow(ctx_, backupRunning_,
                  [&](store::TBackup& backup) { backup.BackupAll(paths, atStart); });
}

bool TMainWin::BackupCurrentFile() {
    const TActivityScope activity(activities_);
    if (closing_ || backupRunning_) {
        return false;
    }
    const std::string current = CurrentFile();
    return RunWithWindow(ctx_, backupRunning_,
                         [&](store::TBackup& backup) { return backup.BackupOne(current); });
}

void TMainWin::RestoreFile() {
    const TActivityScope activity(activities_);
    const std::string current = CurrentFile();
    if (current.empty() || closing_) {
        return;
    }
    const store::BackupSettings settings = store::BackupSettingsFrom(ctx_.Config);
    const store::TBackup backup(ctx_.Database.Files(), ctx_.Prompt, settings);
    // The backup name pattern gives both the extension for the dialog's filter and, below, the
    // stem for the default name.
    std::string extension = store::BackupExtension(settings.pattern);
    FileChoice choice;
    choice.caption = "Restore a Tavlets Macro File";
    choice.filter =
        "Configuration Files (*" + extension + ")|*" + extension + "|All Files (*.*)|*.*";
    std::string name = NameOf(current);
    // The ".tvx" is looked for in a lower-cased copy so that any case matches, and erased from the
    // original at the same position; for example "Work.TVX" becomes "Work". Only the first
    // occurrence is removed.
    const std::string lower = AnsiCodePage().LowerCase(name);
    if (const std::size_t tvx = lower.find(".tvx"); tvx != std::string::npos) {
        name.erase(tvx, 4);
    }
    // The default name is a wildcard over that file's backups, in the folder the backup settings
    // give for it.
    choice.defaultName = name + store::BackupStem(settings.pattern) + "*";
    choice.initialFolder = backup.FolderFor(current);
    const std::optional<std::string> chosen = ctx_.Prompt.ChooseFile(choice);
    // A cancelled dialog, or a path that does not exist, ends the command without a message.
    if (!chosen || !ctx_.Database.Files().Exists(*chosen)) {
        return;
    }
    const std::string question = "This will replace your existing macro file '" + NameOf(current) +
                                 "' with the backup copy:" + "\r\n" + "\r\n" + "  " + *chosen +
                                 "\r\n" + "\r\n" + "Do you want to continue?";
    if (ctx_.Prompt.Ask("Tavlets Warning", question, PromptButtons::YesNo, PromptIcon::Question) !=
        PromptAnswer::Yes) {
        return;
    }
    // The file is closed before the backup replaces it and is opened again from the same path. The
    // copy is passed because OpenTavletFile takes the path by non-const reference.
    ctx_.Database.CloseTavletFile(current);
    store::RestoreDataFile(ctx_.Database.Files(), ctx_.Prompt, current, *chosen);
    std::string reopened = current;
    ctx_.Database.OpenTavletFile(reopened);
    SyncOpenFiles();
    AfterFilesChanged(reopened);
    SaveFileSettings();
    emit FilesChanged();
}

} // namespace tavlets::ui

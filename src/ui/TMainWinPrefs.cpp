// The main window's Preferences command, and the move of the current data
// file that the dialog's "File System" page offers.

#include "TActivityScope.h"
#include "TMainWin.h"
#include "TfrmPrefs.h"

#include "common/TCodePage.h"
#include "config/SettingsCatalogue.h"
#include "store/DataFileMove.h"
#include "store/TDataFile.h"

#include <filesystem>

namespace tavlets::ui {

void TMainWin::DoPreferences() {
    const TActivityScope activity(activities_);
    if (ctx_.BrowseAllMode) {
        return;
    }
    TfrmPrefs dialog(
        TPrefsContext{ctx_.Config, ctx_.Prompt,
                      [this](const std::string& folder) { return MoveCurrentFile(folder); },
                      // Read and applied as after any change made elsewhere.
                      [this] { emit ReloadRequested(1); }},
        this);
    dialog.exec();
}

bool TMainWin::MoveCurrentFile(const std::string& folder) {
    const TActivityScope activity(activities_);
    namespace fs = std::filesystem;
    platform::FileSystem& files = ctx_.Config.GetGlobals().Files();
    const std::string source = CurrentFile();
    const std::string caption = "Tavlets: Move a file";
    if (folder.empty() || !files.IsDirectory(folder)) {
        ctx_.Prompt.ShowError(caption, "The folder \"" + folder + "\" does not exist.");
        return false;
    }
    if (!files.Exists(source)) {
        ctx_.Prompt.ShowError(caption, "The file \"" + source + "\" does not exist.");
        return false;
    }
    std::string target = (fs::path(folder) / fs::path(source).filename()).string();
    std::error_code ec;
    if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) {
        return true; // it is there already
    }
    if (store::IsFileOpen(ctx_.Config.FileList(), target)) {
        ctx_.Prompt.ShowError(caption, "The specified file is already open.");
        return false;
    }
    // A file whose size cannot be read now (another program holds it) is
    // tried all the same: the move says why it cannot go.
    const std::int64_t size = store::FileSizeOf(files, source);
    const fs::space_info space = fs::space(folder, ec);
    if (size > 0 && !ec && space.available < std::uintmax_t(size)) {
        ctx_.Prompt.ShowError(caption, "The folder \"" + folder + "\" has no room for the file \"" +
                                           source + "\".");
        return false;
    }

    // The file is let go while it moves, and opened again from wherever it
    // is afterwards: the new place, or the old one when the move failed. A
    // file another program holds is not let go: the move is tried while it
    // stays open here, and says why it cannot go.
    bool free = false;
    {
        platform::FileError error;
        free = files.Open(source, store::dfm::Exclusive, error) != nullptr;
    }
    const std::vector<std::string> before = ctx_.Config.FileList();
    const std::int32_t category = CurrentCategory();
    std::vector<std::string> after = before;
    bool switched = false;
    // Once the copy is whole, and before the original goes, the settings
    // name the new place: a move cut short never leaves them naming a file
    // that is gone.
    const auto switchOver = [&] {
        for (std::string& path : after) {
            if (AnsiCodePage().SameText(path, source)) {
                path = target;
            }
        }
        for (std::string& path : ctx_.Config.MruList()) {
            if (AnsiCodePage().SameText(path, source)) {
                path = target;
            }
        }
        ctx_.Config.FileList() = after;
        SetCurrent(target, category);
        SaveFileSettings();
        ctx_.Config.SaveSettings(config::grp::Mru);
        switched = true;
        return true;
    };
    // A move that failed after the switch keeps the original in use.
    const auto switchBack = [&] {
        after = before;
        for (std::string& path : ctx_.Config.MruList()) {
            if (switched && AnsiCodePage().SameText(path, target)) {
                path = source;
            }
        }
    };
    bool moved = false;
    if (free) {
        ctx_.Database.CloseAllTavletFiles();
        moved = store::MoveDataFile(files, ctx_.Prompt, source, target, switchOver);
    } else {
        moved = store::MoveDataFile(files, ctx_.Prompt, source, target, switchOver);
        if (!moved) {
            switchBack();
            if (switched) {
                ctx_.Config.FileList() = before;
                SetCurrent(source, category);
                SaveFileSettings();
                ctx_.Config.SaveSettings(config::grp::Mru);
            }
            return false;
        }
        ctx_.Database.CloseAllTavletFiles(); // let go meanwhile, and moved after all
    }
    if (!moved) {
        switchBack();
    }
    ctx_.Database.OpenTavletFiles(after);
    SyncOpenFiles();
    SetCurrent(moved ? target : source, category);
    SaveFileSettings();
    ctx_.Config.SaveSettings(config::grp::Mru);
    RefreshView(true);
    FillReopenMenu();
    EnableDisable();
    emit FilesChanged();
    return moved;
}

} // namespace tavlets::ui

// The main window's part in sharing files: the automatic network mode and the
// periodic refresh of the current file.

#include "TActivityScope.h"
#include "TMainWin.h"

#include "config/Globals.h"
#include "config/SettingsCatalogue.h"

namespace tavlets::ui {

namespace {

constexpr int kSyncInterval = 60000; // one minute

} // namespace

void TMainWin::SetClosing(bool closing) {
    closing_ = closing;
    if (closing) {
        syncTimer_.stop();
    }
}

void TMainWin::DetectNetworkDrive() {
    config::TConfigManager& c = ctx_.Config;
    if (c.Boolean("Network Mode")) {
        return;
    }
    config::Globals& globals = c.GetGlobals();
    const std::string current = CurrentFile();
    if (current.empty() || !globals.IsNetworkDrive(globals.ExpandAppExeFolder(current))) {
        return;
    }
    c.SetBoolean("Network Mode", true);
    ApplyNetworkSettings();
    c.SaveSettings(config::grp::Network);
}

void TMainWin::ApplyNetworkSettings() {
    const config::TConfigManager& c = ctx_.Config;
    const bool run = !closing_ && c.Boolean("Network Mode") && c.Boolean("Auto Sync");
    if (!run) {
        syncTimer_.stop();
    } else if (!syncTimer_.isActive()) {
        syncTimer_.start(kSyncInterval);
    }
}

bool TMainWin::SyncTick() {
    const TActivityScope activity(activities_);
    if (closing_) {
        return false;
    }
    const int minutes = ctx_.Config.Integer("Minutes");
    if (minutes <= 0) {
        syncMinutes_ = 0; // never refreshes
        return false;
    }
    // Counted up to the setting; a counter left above a lowered setting
    // refreshes at the next tick instead of never again.
    if (++syncMinutes_ < minutes) {
        return false;
    }
    syncMinutes_ = 0;
    std::string path = CurrentFile();
    if (ctx_.Database.FindFile(path) == nullptr) {
        return false;
    }
    const int focused = list_->FocusedRow();
    ctx_.Database.OpenTavletFile(path); // reloads only what another program changed
    RefreshView(false);
    if (focused >= 0 && focused < viewRecords_.Count()) {
        list_->selectionModel()->setCurrentIndex(model_->index(focused, 0),
                                                 QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    }
    emit FilesChanged();
    return true;
}

} // namespace tavlets::ui

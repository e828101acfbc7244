#include "TToolbarStore.h"

#include "common/TCodePage.h"
#include "config/Globals.h"

#include <vector>

namespace tavlets::ui {

namespace {

const char* const kValueName = "Layout";
constexpr int kMaxLayout = 1 << 20;

} // namespace

bool TToolbarStore::InRegistry() const {
    const config::TPrefLocation location = config_.PrefLocation();
    return location == config::plRegistry || location == config::plUserRegistry;
}

std::string TToolbarStore::KeyOf(TToolbarOwner owner) {
    return owner == TToolbarOwner::MainWin ? "$Temp\\Main Window\\toolbar6"
                                           : "$Temp\\Editor\\toolbar6";
}

std::string TToolbarStore::LayoutFile(TToolbarOwner owner) {
    const std::string suffix =
        owner == TToolbarOwner::MainWin ? "_MainWin_Toolbars.ini" : "_Editor_Toolbars.ini";
    std::string path = config_.GetPrefFilePath(config::cfgPerUserNonRoam);
    std::string lower = AnsiCodePage().LowerCase(path);
    for (std::size_t pos = lower.find(".ini"); pos != std::string::npos;
         pos = lower.find(".ini", pos + suffix.size())) {
        path.replace(pos, 4, suffix);
        lower.replace(pos, 4, suffix);
    }
    return path;
}

std::optional<std::string> TToolbarStore::Load(TToolbarOwner owner) {
    if (InRegistry()) {
        const std::string key = KeyOf(owner);
        if (!config_.OpenPref(config::cfgPerUserNonRoam, config::kRootKey + "\\" + key, false,
                              true)) {
            return std::nullopt;
        }
        std::vector<char> buffer(kMaxLayout);
        const int n = config_.GetPrefBinaryProc(key, kValueName, kMaxLayout, buffer.data());
        config_.ClosePref();
        if (n <= 0) {
            return std::nullopt;
        }
        return std::string(buffer.data(), std::size_t(n));
    }
    platform::FileError error;
    auto bytes = config_.GetGlobals().Files().ReadAll(LayoutFile(owner), error);
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    return bytes;
}

void TToolbarStore::Save(TToolbarOwner owner, const std::string& layout) {
    if (InRegistry()) {
        const std::string key = KeyOf(owner);
        if (config_.OpenPref(config::cfgPerUserNonRoam, config::kRootKey + "\\" + key, true,
                             false)) {
            config_.SetPrefBinaryProc(key, kValueName, int(layout.size()), layout.data());
            config_.ClosePref();
        }
        return;
    }
    platform::FileError error;
    config_.GetGlobals().Files().WriteAllAtomic(LayoutFile(owner), layout, error);
}

void TToolbarStore::Delete(TToolbarOwner owner) {
    if (InRegistry()) {
        const std::string key = KeyOf(owner);
        if (config_.OpenPref(config::cfgPerUserNonRoam, config::kRootKey + "\\" + key, false,
                             false)) {
            config_.DeletePrefValue(key, kValueName);
            config_.ClosePref();
        }
        return;
    }
    platform::FileError error;
    platform::FileSystem& files = config_.GetGlobals().Files();
    const std::string path = LayoutFile(owner);
    if (files.Exists(path)) {
        files.Remove(path, error);
    }
}

bool TToolbarStore::CheckVersion(const std::string& recorded, const std::string& running) {
    // Layouts from before 3.2.2.7 are in a form later versions no longer read;
    // a program older than that reads its own layouts, so the floor only
    // applies from that version on.
    const char* const oldestReadable = "3.2.2.7";
    const bool newer = config::CompareVersions(recorded, running) == 3;
    const bool older = config::CompareVersions(running, oldestReadable) != 1 &&
                       config::CompareVersions(recorded, oldestReadable) == 1;
    if (!newer && !older) {
        return false;
    }
    Delete(TToolbarOwner::MainWin);
    Delete(TToolbarOwner::Editor);
    return true;
}

} // namespace tavlets::ui

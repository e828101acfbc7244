// Paths in portable form, window positions and the last folders of file dialogs.

#include "TConfigBase.h"

#include "common/TCodePage.h"

namespace tavlets::config {

namespace {

const std::string kWindowsKey = kRootKey + "\\$Temp\\Windows";
const std::string kWindowsGroup = "$Temp\\Windows";
const std::string kPathsKey = kRootKey + "\\$Temp\\Paths";
const std::string kPathsGroup = "$Temp\\Paths";
const std::string kExeDrive = "[ExeDrive]\\";

} // namespace

// Replaces every occurrence of the marker, in any letter case, with the drive root. If a root was
// put in and the result starts with '/', the path is then turned into one of this system.
std::string TConfigBase::ExeDriveExpand(const std::string& text) {
    const std::string root = globals_.ExeDriveRoot();
    std::string out = text;
    bool replaced = false;
    std::size_t pos = 0;
    for (;;) {
        // The search runs on a lowercase copy made anew on each pass, because each replacement
        // shifts the text. The marker's lowercase form is as long as kExeDrive, so a position
        // found in the copy holds in out.
        const std::string lower = AnsiCodePage().LowerCase(out);
        pos = lower.find("[exedrive]\\", pos);
        if (pos == std::string::npos) {
            break;
        }
        out.replace(pos, kExeDrive.size(), root);
        // Resuming after the inserted root keeps a root that itself holds the marker from being
        // replaced again. For "[ExeDrive]\Data\x.tvx" and a root of "/mnt/", the loop yields
        // "/mnt/Data\x.tvx" and the pass below gives "/mnt/Data/x.tvx".
        pos += root.size();
        replaced = true;
    }
    // A path written on Windows ("[ExeDrive]\Data\x.tvx") becomes one of this system.
    if (replaced && out.starts_with('/')) {
        for (char& c : out) {
            if (c == '\\') {
                c = '/';
            }
        }
    }
    return out;
}

void TConfigBase::GetPrefPath(const std::string& group, const std::string& name, std::string& text,
                              const std::string& defaultValue) {
    GetPrefString(group, name, text, defaultValue);
    // Only one of the two expansions applies, matching the form SetPrefPath chose for the same
    // location.
    text = location_ == plOnUSB ? ExeDriveExpand(text) : globals_.ExpandPlaceholders(text);
}

void TConfigBase::SetPrefPath(const std::string& group, const std::string& name,
                              const std::string& text) {
    std::string stored;
    if (location_ == plOnUSB) {
        // Only at the start: the root of a Linux file system may be "/", which
        // every path contains.
        const std::string root = globals_.ExeDriveRoot();
        // A path outside the root is stored unchanged, so GetPrefPath later returns it as it was.
        stored = text.starts_with(root) ? kExeDrive + text.substr(root.size()) : text;
    } else {
        stored = globals_.ContractPlaceholders(text);
    }
    SetPrefString(group, name, stored);
}

std::string TConfigBase::FormValueName(const FormWindow& form, const std::string& name) const {
    // An empty name gives a value name built from the program base name, an underscore and the
    // form's component name.
    return name.empty() ? programBaseName_ + "_" + form.ComponentName() : name;
}

void TConfigBase::SaveFormPos(FormWindow& form, const ScreenLayout& screen,
                              const std::string& name) {
    const std::string valueName = FormValueName(form, name);
    ErrorContext = "ConfigBase.SaveFormPos cfgPerUserNonRoam " + kWindowsKey;
    // Nothing is written when the store cannot be opened. The placement is stored as a fixed block
    // of TFormPosRec::kSize bytes.
    if (OpenPref(cfgPerUserNonRoam, kWindowsKey, true, false)) {
        const TFormPosRec rec = placement::Capture(form, screen);
        unsigned char bytes[TFormPosRec::kSize];
        rec.ToBytes(bytes);
        SetPrefBinaryProc(kWindowsGroup, valueName, TFormPosRec::kSize, bytes);
        ClosePref();
    }
    ErrorContext.clear();
}

bool TConfigBase::AdjustFormPos(FormWindow& form, const ScreenLayout& screen,
                                const std::string& name, int fallback) {
    // Never reports: whatever goes wrong, the window gets the fallback place.
    const std::string valueName = FormValueName(form, name);
    ErrorContext = "ConfigBase.AdjustFormPos cfgPerUserNonRoam " + kWindowsKey;
    bool restored = false;
    bool usable = false;
    try {
        if (Open(cfgPerUserNonRoam, kWindowsKey, true, false, false)) {
            unsigned char bytes[TFormPosRec::kSize];
            int read = -1;
            try {
                // An exception from the read counts as -1, taking the same path as a record of the
                // wrong length.
                read = store_->ReadBinary(kWindowsGroup, valueName, TFormPosRec::kSize, bytes);
            } catch (const std::exception&) {
                read = -1;
            }
            try {
                // The store is closed and dropped whether or not the read worked. A failing close
                // is swallowed so that the window still gets placed.
                store_->Close(userChanges_ > 0);
            } catch (const std::exception&) {
            }
            store_.reset();
            // Only a record of exactly kSize bytes is used. Once it is, the fallback is skipped
            // even if Restore returns false, and that false is what the caller gets.
            if (read == TFormPosRec::kSize) {
                usable = true;
                restored = placement::Restore(form, screen, TFormPosRec::FromBytes(bytes));
            }
        }
    } catch (const std::exception&) {
        store_.reset();
        // Any exception, including one from Restore, sends the window to the fallback place.
        usable = false;
    }
    if (!usable) {
        try {
            placement::Fallback(form, screen, fallback);
        } catch (const std::exception&) {
        }
    }
    ErrorContext.clear();
    return restored;
}

std::string TConfigBase::GetLastDir(const std::string& kind) {
    const std::string documents = globals_.GetDocumentsDir(false);
    std::string result = documents;
    ErrorContext = "ConfigBase.GetLastDir cfgPerUserNonRoam " + kPathsKey;
    if (OpenPref(cfgPerUserNonRoam, kPathsKey, true, false)) {
        // The documents folder is the answer both when the store cannot be opened and when no
        // folder was kept for this kind.
        GetPrefString(kPathsGroup, kind, result, documents);
        ClosePref();
    }
    ErrorContext.clear();
    return result;
}

void TConfigBase::SetLastDir(const std::string& kind, const std::string& folder) {
    ErrorContext = "ConfigBase.SetLastDir cfgPerUserNonRoam " + kPathsKey;
    if (OpenPref(cfgPerUserNonRoam, kPathsKey, true, false)) {
        SetPrefString(kPathsGroup, kind, folder);
        ClosePref();
    }
    ErrorContext.clear();
}

} // namespace tavlets::config

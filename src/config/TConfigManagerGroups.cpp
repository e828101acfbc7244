// Loading and saving the groups, with the groups that load in a way of their own.

#include "TConfigManager.h"

#include "common/TCodePage.h"

#include <algorithm>
#include <filesystem>

namespace tavlets::config {

namespace {

// Keeps the trailing slash: "/a/b/c.tvx" gives "/a/b/", and a name without a slash gives an empty
// string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "/a/b/c.tvx" gives "c.tvx"; a name without a slash comes back whole.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True for an empty text or one holding only spaces and tabs.
bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

// Miscellaneous, Files and Mru have loaders of their own. Any other group is read only if it is
// catalogued and marked loaded.
void TConfigManager::LoadGroup(int code) {
    switch (code) {
    case grp::Miscellaneous:
        LoadMiscellaneous();
        return;
    case grp::Files:
        LoadFiles();
        return;
    case grp::Mru:
        LoadMru();
        return;
    default:
        break;
    }
    const GroupDef* group = GroupByCode(code);
    if (group == nullptr || !group->loaded) {
        return;
    }
    const std::string arg = GroupArgument(code);
    if (code == grp::Startup) {
        // "First Time" lived in the root key before it moved to "Startup":
        // the root key's value is the default of the one in "Startup".
        bool firstTime = true;
        if (OpenPref(group->scope, kRootKey, true, false)) {
            firstTime = GetPrefBooleanProc("", "First Time", true);
            ClosePref();
        }
        values_.at("First Time") = firstTime;
    }
    // When the group's key cannot be opened, AfterLoad is skipped as well, so folders are not
    // created, the suffix letters are not rebuilt and no cap is applied.
    if (!OpenPref(group->scope, GroupKey(code), true, false)) {
        return;
    }
    for (const SettingDef& def : Settings()) {
        // WithMru settings are read by LoadMru (for example "Max MRU"), so they are skipped here
        // together with the OldWindowsOnly ones.
        if (def.group != code || (def.flags & sf::WithMru) || (def.flags & sf::OldWindowsOnly)) {
            continue;
        }
        if (def.flags & sf::FirstTime) {
            // The current value is the fallback, so in Startup the root key's old "First Time" is
            // kept when the group key has none.
            values_.at(def.name) = GetPrefBooleanProc("", def.name, Boolean(def.name));
            continue;
        }
        // Tests "Use Suffix" as it is in memory at this point, either its default or a value
        // loaded earlier.
        if ((def.flags & sf::DefaultOnly) && Boolean("Use Suffix")) {
            continue; // "Solitary" matters only as the default without suffixes
        }
        ReadValue(def, arg);
    }
    ClosePref();
    AfterLoad(code);
}

// Runs only after a successful group read. For example, a stored "Max Search History" of 80
// becomes 50, while 30 is kept.
void TConfigManager::AfterLoad(int code) {
    Globals& globals = GetGlobals();
    switch (code) {
    case grp::AdvOptions:
        suffixLetters_ = SuffixLetters(Boolean("Use J Suffix"));
        break;
    case grp::Dictionary:
        globals.ForceDirectoriesEx(DictionaryFolder());
        break;
    case grp::FilePaths:
        globals.ForceDirectoriesEx(globals.ExpandEnvironmentText(Text("Error Path")));
        break;
    case grp::Temp:
        if (Integer("Max Search History") > 50) {
            SetInteger("Max Search History", 50);
        }
        break;
    default:
        break;
    }
}

// Files and Mru have savers of their own, and AdvOptions is never written here. Miscellaneous has
// no saver of its own, so unlike on load it goes through the generic loop below.
void TConfigManager::SaveGroup(int code) {
    switch (code) {
    case grp::Files:
        SaveFiles();
        return;
    case grp::Mru:
        SaveMru();
        return;
    case grp::AdvOptions:
        return; // read only
    default:
        break;
    }
    const GroupDef* group = GroupByCode(code);
    if (group == nullptr || !group->loaded) {
        return;
    }
    const std::string arg = GroupArgument(code);
    if (!OpenPref(group->scope, GroupKey(code), true, false)) {
        return;
    }
    for (const SettingDef& def : Settings()) {
        if (def.group != code || (def.flags & (sf::ReadOnly | sf::OldWindowsOnly))) {
            continue;
        }
        // Written by value name under the group key, with an empty argument, matching how
        // LoadGroup reads it.
        if (def.flags & sf::FirstTime) {
            SetPrefBooleanProc("", def.name, Boolean(def.name));
            continue;
        }
        WriteValue(def, arg);
    }
    ClosePref();
}

// The user hive is tried first, and the first non-empty REG_SZ "Current File" wins. Any exception
// only moves the search on to the next hive, and an empty result means none was found.
std::string TConfigManager::PreviousVersionFile() {
    // The data file of the previous major version, per user, else per machine.
    const std::string key = "Software\\Penwright Software Solutions\\Tavlets\\Misc";
    for (RegHive* hive : {&UserHive(), &MachineHive()}) {
        try {
            hive->Refresh();
            hive->TakeProblems(); // reported when the hive is opened for our own keys
            const RegValue* value = hive->Find(key, "Current File");
            if (value != nullptr && value->type == REG_SZ && !value->data.empty()) {
                return value->data;
            }
        } catch (const std::exception&) {
            // No previous version to be found there.
        }
    }
    return {};
}

void TConfigManager::LoadMiscellaneous() {
    Globals& globals = GetGlobals();
    platform::FileSystem& files = globals.Files();
    defaultFile_ = globals.GetDocumentsDir(false) + "Penwright Software/tavlets3" + ".tvx";
    // On plOnUSB no previous version is looked up and no data file is seeded; only the settings
    // are read.
    const bool portable = PrefLocation() == plOnUSB;
    const std::string previous = portable ? std::string() : PreviousVersionFile();
    if (!OpenPref(cfgPerUserRoam, GroupKey(grp::Miscellaneous), true, false)) {
        return;
    }
    const std::string arg = GroupArgument(grp::Miscellaneous);
    ReadValue(*FindSetting("Current File"), arg);
    ReadValue(*FindSetting("Current Category"), arg);
    if (!portable) {
        const std::string current = Text("Current File");
        const bool isDefault = AnsiCodePage().SameText(current, defaultFile_);
        // First seeding step: when the current file is the default path (compared ignoring case)
        // and is missing, the previous version's file is copied there.
        if (isDefault && !files.Exists(defaultFile_) && !previous.empty() &&
            files.Exists(previous)) {
            globals.ForceDirectoriesEx(FolderOf(defaultFile_));
            platform::FileError error;
            files.CopyFile(previous, defaultFile_, true, error);
        }
        std::string starter = globals.ProgramFolder() + "key" + ".tvx";
        if (!files.Exists(starter)) {
            starter = globals.GetDocumentsDir(true) + "Penwright Software/tvxdef" + ".tvx";
        }
        // Exists is asked again, so the starter file is used only when the previous-version copy
        // did not produce the file.
        if (isDefault && !files.Exists(current) && files.Exists(starter)) {
            if (!Blank(FolderOf(current))) {
                globals.ForceDirectoriesEx(FolderOf(current));
            }
            // A copy of our own making is writable, whatever the starter's attributes.
            platform::FileError error;
            if (const auto bytes = files.ReadAll(starter, error)) {
                files.WriteAllAtomic(current, *bytes, error);
            }
        }
    }
    // The remaining Miscellaneous settings are read in the same bracket after the file work.
    for (const char* name : {"Sort Method", "Sort Ascend", "Use Hint", "Hint Position"}) {
        ReadValue(*FindSetting(name), arg);
    }
    ClosePref();
}

void TConfigManager::LoadFiles() {
    platform::FileSystem& files = GetGlobals().Files();
    // The machine list is opened read-only without create; the user list may be created. Value
    // names are sorted as text, so "file 10" comes before "file 2".
    auto readList = [&](TCfgDataScope scope, bool readOnly) {
        std::vector<std::string> paths;
        // Without create: a machine without defaults is not an error.
        if (!OpenPref(scope, kRootKey, !readOnly, readOnly)) {
            return paths;
        }
        std::vector<std::string> names;
        GetPrefValueNames("", "Files", names);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            std::string path;
            GetPrefPath("Files", name, path, "");
            paths.push_back(path);
        }
        ClosePref();
        return paths;
    };
    machineFiles_ = readList(cfgPerMachine, true);
    const std::vector<std::string> user = readList(cfgPerUserRoam, false);

    // Sorted, without duplicates (compared without regard to case). A listed
    // file that is missing stays listed: opening it at start asks about it,
    // and the list is never replaced behind the user's back.
    std::vector<std::string> merged;
    // Adds a path in case-insensitive sorted order and drops empty paths and repeats. User entries
    // are added first, so with "/d/A.tvx" from the user and "/d/a.tvx" from the machine only
    // "/d/A.tvx" is kept. Because of this sorting, the order of value names does not matter.
    auto add = [&](const std::string& path) {
        if (path.empty()) {
            return;
        }
        const std::string low = AnsiCodePage().LowerCase(path);
        auto at = std::lower_bound(merged.begin(), merged.end(), low,
                                   [](const std::string& a, const std::string& b) {
                                       return AnsiCodePage().LowerCase(a) < b;
                                   });
        if (at != merged.end() && AnsiCodePage().LowerCase(*at) == low) {
            return;
        }
        merged.insert(at, path);
    };
    for (const std::string& path : user) {
        add(path);
    }
    for (const std::string& path : machineFiles_) {
        add(path);
    }
    // With no listed file, the current file is used if it exists. Otherwise the default file's
    // name in the documents folder is used and becomes the current file; either way, its folder is
    // created.
    if (merged.empty()) {
        const std::string current = Text("Current File");
        if (!current.empty() && files.Exists(current)) {
            merged.push_back(current);
        } else {
            const std::string fallback = GetGlobals().GetDocumentsDir(false) +
                                         "Penwright Software/" + FileNameOf(defaultFile_);
            merged.push_back(fallback);
            SetText("Current File", fallback);
        }
        GetGlobals().ForceDirectoriesEx(FolderOf(merged.front()));
    }
    fileList_ = merged;
}

// The whole "Files" key is deleted and rewritten as "file 0" to "file n-1", so entries removed
// from the list disappear. Any exception closes an open bracket and is shown to the user instead
// of propagating.
void TConfigManager::SaveFiles() {
    try {
        if (OpenPref(cfgPerUserRoam, kRootKey, true, false)) {
            DeletePrefKey("Files");
            ClosePref();
        }
        if (OpenPref(cfgPerUserRoam, kRootKey + "\\Files", true, false)) {
            for (std::size_t i = 0; i < fileList_.size(); ++i) {
                SetPrefPath("Files", "file " + std::to_string(i), fileList_[i]);
            }
            ClosePref();
        }
    } catch (const std::exception& e) {
        if (IsPrefOpen()) {
            ClosePref();
        }
        Prompt().ShowError(ProgramFileName() + " saveFiles Error",
                           "Error saving files (ConfigManager.saveFiles): \r\n" +
                               std::string(e.what()));
    }
}

// The recently-used list lives at cfgPerUserNonRoam, read and written alike:
// the list names files of this machine, and "Max MRU" is read there too. (In
// every location but plFile the roaming and non-roaming scopes share one store.)
constexpr TCfgDataScope kMruScope = cfgPerUserNonRoam;

// "Max MRU" is read from the AdvOptions key in its own scope and clamped to 0..25 (40 becomes 25,
// -3 becomes 0), and the clamped value is written back to memory. Entries fill slots in the order
// the names are returned; names beyond maxMru_ are dropped and unfilled slots stay empty.
void TConfigManager::LoadMru() {
    const SettingDef& maxDef = *FindSetting("Max MRU");
    if (OpenPref(maxDef.scope, GroupKey(grp::AdvOptions), true, false)) {
        ReadValue(maxDef, GroupArgument(grp::AdvOptions));
        ClosePref();
    }
    maxMru_ = std::clamp(Integer("Max MRU"), 0, 25);
    SetInteger("Max MRU", maxMru_);
    std::vector<std::string> list(static_cast<std::size_t>(maxMru_));
    if (OpenPref(kMruScope, kRootKey, true, false)) {
        std::vector<std::string> names;
        GetPrefValueNames("", "MRU", names);
        for (std::size_t i = 0; i < names.size() && i < list.size(); ++i) {
            GetPrefPath("MRU", names[i], list[i], "");
        }
        ClosePref();
    }
    mru_ = list;
}

// Blank entries are not written, so their index is missing from the names ("file 0", "file 2");
// LoadMru packs the entries it finds into consecutive slots.
void TConfigManager::SaveMru() {
    if (OpenPref(kMruScope, kRootKey, true, false)) {
        DeletePrefKey("MRU");
        ClosePref();
    }
    if (OpenPref(kMruScope, kRootKey + "\\MRU", true, false)) {
        for (std::size_t n = 0; n < mru_.size() && n < 25; ++n) {
            if (!Blank(mru_[n])) {
                SetPrefPath("MRU", "file " + std::to_string(n), mru_[n]);
            }
        }
        ClosePref();
    }
}

// Read from the machine scope without create; empty when the key or the value is absent.
std::string TConfigManager::ReadVersion() {
    std::string version;
    if (OpenPref(cfgPerMachine, kRootKey, false, false)) {
        GetPrefString("", kProductName + " Version", version, "");
        ClosePref();
    }
    return version;
}

// The stored version is read before it is overwritten and becomes the returned previous version.
std::string TConfigManager::WriteVersion(const std::string& version) {
    if (version.empty()) {
        return previousVersion_;
    }
    previousVersion_ = ReadVersion();
    if (OpenPref(cfgPerMachine, kRootKey, true, false)) {
        SetPrefString("", kProductName + " Version", version);
        ClosePref();
    }
    return previousVersion_;
}

// Window settings are kept in two places, under the root key (roaming) and under "$Temp"
// (non-roaming), and both are deleted.
void TConfigManager::ResetWindowSettings() {
    if (OpenPref(cfgPerUserRoam, kRootKey, true, false)) {
        DeletePrefKey("Windows");
        ClosePref();
    }
    if (OpenPref(cfgPerUserNonRoam, kRootKey + "\\$Temp", true, false)) {
        DeletePrefKey("Windows");
        ClosePref();
    }
}

} // namespace tavlets::config

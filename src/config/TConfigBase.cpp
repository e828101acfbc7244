/*
 * Opens, reads, writes and closes a single preference store at a time, over registry hive files or
 * INI files. ReadPrefLocation sets location_, which Open, GetPrefFilePath and Ini all depend on.
 * Open first closes any store already open. It then builds a RegistryPrefStore or an IniPrefStore
 * over a SyncedFile that is made on first use and kept for later opens. The Get and Set methods go
 * through that store; a failure becomes an error message, and the getters then give the default.
 * Closing a store passes on whether user changes were counted. While HeldWrites objects are alive,
 * Close is skipped, and the last one to end flushes every file with pending changes.
 */
#include "TConfigBase.h"

#include "IniPrefStore.h"
#include "RegistryPrefStore.h"
#include "common/TCodePage.h"

#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace tavlets::config {

namespace fs = std::filesystem;

namespace {

// On a portable drive, this key is kept in its own QkStart.ini rather than in Tavlets.ini.
const std::string kQuickStartKey =
    "Software\\Penwright Software Solutions\\Quick Start Guide\\Tavlets 3";

// Adds one trailing slash to a non-empty folder; an empty folder stays empty.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// Thrown inside the accessors' try blocks, so a missing store becomes a reported error and the
// caller gets the default.
[[noreturn]] void NoStore(const std::string& text) {
    throw std::runtime_error(text);
}

} // namespace

std::string DefaultUserHive(platform::SpecialFolders& folders, platform::SystemInfo& system) {
    // A non-empty environment value replaces the default hive path; an empty value is ignored.
    if (auto path = system.Env("TAVLETS_USER_HIVE"); path && !path->empty()) {
        return *path;
    }
    return WithSlash(folders.Folder(platform::csidl::AppData)) + "tavlets/user.reg";
}

std::string DefaultMachineHive(platform::SpecialFolders& folders, platform::SystemInfo& system) {
    if (auto path = system.Env("TAVLETS_MACHINE_HIVE"); path && !path->empty()) {
        return *path;
    }
    std::string common = folders.Folder(platform::csidl::CommonAppData);
    // Falls back to /etc/xdg when there is no common application data folder.
    return WithSlash(common.empty() ? std::string("/etc/xdg") : common) + "tavlets/machine.reg";
}

TConfigBase::TConfigBase(ConfigContext context)
    : context_(std::move(context)),
      globals_(context_.files, context_.folders, context_.system,
               fs::path(context_.programPath).parent_path().string()) {
    const fs::path program(context_.programPath);
    programFileName_ = program.filename().string();
    programBaseName_ = program.stem().string();
    // Paths given in the context win over the defaults. The hives themselves are made only later,
    // on first use.
    userHivePath_ = context_.userHive.empty() ? DefaultUserHive(context_.folders, context_.system)
                                              : context_.userHive;
    machineHivePath_ = context_.machineHive.empty()
                           ? DefaultMachineHive(context_.folders, context_.system)
                           : context_.machineHive;
}

TConfigBase::~TConfigBase() = default;

void TConfigBase::ReadPrefLocation() {
    // The registry is the result whenever the file is missing, cannot be read, or holds anything
    // other than 0 to 3.
    location_ = plRegistry;
    IniFile file(context_.files, globals_.ProgramFolder() + "PrefLocation.ini");
    try {
        file.Refresh();
        const auto text = file.Read("Preferences", "Location");
        const auto value = text ? IniPrefStore::ParseInteger(*text) : std::nullopt;
        if (value && *value >= 0 && *value <= 3) {
            location_ = static_cast<TPrefLocation>(*value);
        }
    } catch (const std::exception&) {
        // An unreadable file is a missing one: the registry.
    }
    // globals_ is told the location in every case, the default included.
    globals_.SetPrefLocation(location_);
}

std::string TConfigBase::IniFolder(TCfgDataScope scope) {
    int csidl = 0;
    switch (scope) {
    case cfgPerUserRoam:
        csidl = platform::csidl::AppData;
        break;
    case cfgPerUserNonRoam:
        csidl = platform::csidl::LocalAppData;
        break;
    case cfgPerMachine:
        csidl = platform::csidl::CommonAppData;
        break;
    // Any other scope has no INI folder, and callers treat the empty result as having no file.
    default:
        return {};
    }
    const std::string base = globals_.GetSpecialFolder(csidl);
    return base.empty() ? std::string() : base + kCompanyFolder;
}

std::string TConfigBase::GetPrefFilePath(TCfgDataScope scope) {
    switch (location_) {
    case plRegistry:
    case plUserRegistry:
        // Both registry locations give the same user key path, whatever the scope.
        return "HKEY_CURRENT_USER\\" + kRootKey;
    case plFile: {
        const std::string folder = IniFolder(scope);
        if (folder.empty()) {
            return {};
        }
        // Asking for the path also creates the folder.
        globals_.ForceDirectoriesEx(folder);
        return folder + "Tavlets.ini";
    }
    case plOnUSB:
        return globals_.ProgramFolder() + "Tavlets.ini";
    }
    return {};
}

RegHive& TConfigBase::UserHive() {
    if (!userHive_) {
        userHive_ = std::make_unique<RegHive>(context_.files, userHivePath_, "HKEY_CURRENT_USER",
                                              platform::Readers::OwnerOnly);
    }
    return *userHive_;
}

RegHive& TConfigBase::MachineHive() {
    if (!machineHive_) {
        machineHive_ =
            std::make_unique<RegHive>(context_.files, machineHivePath_, "HKEY_LOCAL_MACHINE");
    }
    return *machineHive_;
}

IniFile& TConfigBase::Ini(const std::string& path) {
    // operator[] inserts an empty slot for a new path, which is filled just below. Each path keeps
    // one IniFile for the life of this object, so its journal and read state carry over from one
    // open to the next.
    auto& file = iniFiles_[path];
    if (!file) {
        // A user's own settings are not for others to read; the machine's
        // and a portable drive's are for everyone who uses them.
        const std::string machine = IniFolder(cfgPerMachine);
        // A machine INI is recognised by its path starting with the machine folder; everything on
        // a portable drive counts as shared.
        const bool shared = location_ == plOnUSB || (!machine.empty() && path.starts_with(machine));
        file = std::make_unique<IniFile>(
            context_.files, path, shared ? platform::Readers::Usual : platform::Readers::OwnerOnly);
    }
    return *file;
}

void TConfigBase::Report(const std::string& operation, const std::string& text) {
    context_.prompt.ShowError(programFileName_ + " Error: " + operation, text);
}

void TConfigBase::ShowOpenPrefError(int scope, const std::string& keyPath,
                                    const std::string& message) {
    // The message lists the location, scope and key ahead of the underlying error text. That text
    // is empty when an open simply found no key.
    context_.prompt.ShowError(programFileName_ + " OpenPref Error",
                              "OpenPref Error: Unable to open Preferences.\r\n\r\nPrefLocation: " +
                                  LocationDisplayName(location_) + "\r\n" +
                                  "cfgDataScope: " + ScopeName(scope) + "\r\n" + "Key: " + keyPath +
                                  "\r\n\r\n" + message);
}

// Brings a file up to date; the parts of a damaged file that could not be
// read are reported once.
void TConfigBase::Refresh(SyncedFile& file, bool report) {
    file.Refresh();
    const std::vector<std::string> problems = file.TakeProblems();
    // Problems are taken, and so cleared, even when they are not reported, so they never turn up
    // later either.
    if (problems.empty() || !report) {
        return;
    }
    std::string text = "OpenPref Error: Some preferences could not be read.\r\n";
    // At most 12 problems are listed. For example, 15 problems show the first 12 followed by "(3
    // more)".
    constexpr std::size_t kShown = 12;
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
        text += "\r\n" + problems[i];
    }
    if (problems.size() > kShown) {
        text += "\r\n(" + std::to_string(problems.size() - kShown) + " more)";
    }
    context_.prompt.ShowError(programFileName_ + " OpenPref Error", text);
}

const RegHive& TConfigBase::ReadHive(RegRoot root) {
    RegHive& hive = root == RegRoot::LocalMachine ? MachineHive() : UserHive();
    hive.Refresh();
    // Taking the problems discards them without showing them.
    hive.TakeProblems(); // what cannot be read is not exported
    return hive;
}

// keyPath is not used; the answer depends only on the hive's folder.
bool TConfigBase::RegKeyWritable(const std::string& /*keyPath*/, RegRoot root) {
    // A hive is replaced as a whole through a new file in its folder, so the
    // key is writable exactly when that folder takes a new file.
    const std::string hive = root == RegRoot::LocalMachine ? machineHivePath_ : userHivePath_;
    const std::string folder = fs::path(hive).parent_path().string();
    platform::FileError error;
    if (folder.empty() || !context_.files.CreateDirectories(folder, error)) {
        return false;
    }
    // The process id in the name keeps two running copies from probing with the same file.
    const std::string probe = folder + "/.tavlets-write-test-" + std::to_string(::getpid());
    // Made new, never through a link or over a file that is there.
    auto file = context_.files.CreateNew(probe, error, platform::Readers::OwnerOnly);
    if (!file) {
        return false;
    }
    // The handle is closed before the probe is removed. A failed removal still counts as writable.
    file.reset();
    context_.files.Remove(probe, error);
    return true;
}

// Opening a key that is missing, with create, writes nothing: the key comes
// into being with its first value.
bool TConfigBase::OpenRegistry(TCfgDataScope scope, const std::string& keyPath, bool create,
                               bool readOnly, bool report) {
    // plUserRegistry uses the user hive alone, with no machine layer.
    if (location_ == plUserRegistry) {
        RegHive& user = UserHive();
        Refresh(user, report);
        if (!user.KeyExists(keyPath) && !create) {
            return false;
        }
        store_ = std::make_unique<RegistryPrefStore>(user, keyPath);
        return true;
    }
    // The machine hive is used directly only for per-machine scope, and then only when reading or
    // when its folder can take a new file. Otherwise per-machine scope falls through to the user
    // hive, as the other scopes do.
    const bool machineMode =
        scope == cfgPerMachine && (readOnly || RegKeyWritable(keyPath, RegRoot::LocalMachine));
    RegHive& machine = MachineHive();
    if (machineMode) {
        Refresh(machine, report);
        // A read-only open never creates a key, so a missing key fails the open.
        if (!machine.KeyExists(keyPath) && (readOnly || !create)) {
            return false;
        }
        store_ = std::make_unique<RegistryPrefStore>(machine, keyPath);
        return true;
    }
    bool machineOpen = false;
    // A machine hive that cannot be read is ignored, and the store is then given machineOpen
    // false.
    try {
        Refresh(machine, report);
        machineOpen = machine.KeyExists(keyPath);
    } catch (const std::exception&) {
        // The machine layer is optional.
    }
    RegHive& user = UserHive();
    Refresh(user, report);
    if (!user.KeyExists(keyPath) && (readOnly || !create)) {
        return false;
    }
    // The user store is handed the machine hive and whether the key was found there.
    store_ = std::make_unique<RegistryPrefStore>(user, keyPath, &machine, machineOpen);
    return true;
}

bool TConfigBase::OpenIni(const std::string& path, const std::string& keyPath, bool report) {
    IniFile& file = Ini(path);
    // A read failure throws up to Open; once the file is read, the open succeeds even when the key
    // is absent.
    Refresh(file, report);
    store_ = std::make_unique<IniPrefStore>(file, keyPath);
    return true;
}

bool TConfigBase::Open(TCfgDataScope scope, const std::string& keyPath, bool create, bool readOnly,
                       bool report) {
    // A store already open is closed first. With report the close goes through ClosePref, which
    // shows errors; otherwise errors are swallowed.
    if (store_) {
        if (report) {
            ClosePref();
        } else {
            try {
                CloseStore(std::move(store_));
            } catch (const std::exception&) {
            }
            store_.reset();
        }
    }
    try {
        bool opened = false;
        switch (location_) {
        case plRegistry:
        case plUserRegistry:
            opened = OpenRegistry(scope, keyPath, create, readOnly, report);
            break;
        case plFile: {
            const std::string folder = IniFolder(scope);
            // A scope with no INI folder fails the open without any message.
            if (folder.empty()) {
                return false;
            }
            if (!globals_.ForceDirectoriesEx(folder)) {
                throw std::runtime_error("The folder \"" + folder + "\" cannot be created");
            }
            opened = OpenIni(folder + "Tavlets.ini", keyPath, report);
            break;
        }
        case plOnUSB:
            opened = OpenIni(globals_.ProgramFolder() +
                                 (keyPath == kQuickStartKey ? "QkStart.ini" : "Tavlets.ini"),
                             keyPath, report);
            break;
        }
        // A failed open is reported only when create was asked for; a missing key on a plain read
        // stays silent.
        if (!opened && create && report) {
            ShowOpenPrefError(scope, keyPath, "");
        }
        return opened;
    } catch (const std::exception& e) {
        // After any exception no store is left open.
        store_.reset();
        if (report) {
            ShowOpenPrefError(scope, keyPath, e.what());
        }
        return false;
    }
}

bool TConfigBase::OpenPref(TCfgDataScope scope, const std::string& keyPath, bool create,
                           bool readOnly) {
    // OpenPref is the form of Open that reports errors.
    return Open(scope, keyPath, create, readOnly, true);
}

void TConfigBase::CloseStore(std::unique_ptr<PrefStore> store) {
    // While writes are held, Close is not called. The store is dropped, and its files keep their
    // journals until WriteHeld runs.
    if (heldWrites_ == 0) {
        store->Close(userChanges_ > 0);
    }
}

TConfigBase::HeldWrites::~HeldWrites() {
    // The counter is shared by nested holders, and only the last one to end writes.
    if (--config_.heldWrites_ == 0) {
        config_.WriteHeld();
    }
}

void TConfigBase::WriteHeld() {
    std::vector<SyncedFile*> held;
    // Hives not yet made are null here and are skipped below.
    for (RegHive* hive : {userHive_.get(), machineHive_.get()}) {
        held.push_back(hive);
    }
    for (auto& [path, file] : iniFiles_) {
        held.push_back(file.get());
    }
    for (SyncedFile* file : held) {
        if (file == nullptr || !file->HasChanges()) {
            continue;
        }
        try {
            // Without user changes a damaged file is kept as it is. With them it is replaced, and
            // its old bytes are saved as ".damaged".
            file->Flush(userChanges_ > 0 ? SyncedFile::IfDamaged::Replace
                                         : SyncedFile::IfDamaged::Keep);
        } catch (const std::exception& e) {
            // A failure on one file is reported, and the remaining files are still written.
            Report("ClosePref", "ClosePref: " + std::string(e.what()) +
                                    (ErrorContext.empty() ? "" : "\r\n" + ErrorContext));
        }
    }
}

void TConfigBase::ClosePref() {
    try {
        if (!store_) {
            // Closing with no store open is reported as an error.
            NoStore("Error: ClosePref");
        }
        CloseStore(std::move(store_));
    } catch (const std::exception& e) {
        Report("ClosePref", "ClosePref: " + std::string(e.what()) +
                                (ErrorContext.empty() ? "" : "\r\n" + ErrorContext));
    }
}

std::int32_t TConfigBase::GetPrefInteger(const std::string& group, const std::string& name,
                                         std::int32_t defaultValue) {
    try {
        if (!store_) {
            NoStore("Error reading integer from preferences: GetPrefInteger");
        }
        // An absent value gives the default, and a failed read reports and gives the default too.
        return store_->ReadInteger(group, name).value_or(defaultValue);
    } catch (const std::exception& e) {
        Report("GetPrefInteger", e.what());
        return defaultValue;
    }
}

void TConfigBase::SetPrefInteger(const std::string& group, const std::string& name,
                                 std::int32_t value) {
    try {
        if (!store_) {
            NoStore("Error writing integer to preferences: SetPrefInteger");
        }
        store_->WriteInteger(group, name, value);
    } catch (const std::exception& e) {
        Report("SetPrefInteger", "SetPrefInteger: " + std::string(e.what()));
    }
}

void TConfigBase::GetPrefString(const std::string& group, const std::string& name,
                                std::string& text, const std::string& defaultValue) {
    // text is set to the default first and again on failure, so it never keeps what the caller had
    // in it.
    text = defaultValue;
    try {
        if (!store_) {
            NoStore("Error reading string from preferences: GetPrefString");
        }
        if (auto stored = store_->ReadString(group, name)) {
            text = *stored;
        }
    } catch (const std::exception& e) {
        text = defaultValue;
        Report("GetPrefString", "GetPrefString: " + std::string(e.what()));
    }
}

void TConfigBase::SetPrefString(const std::string& group, const std::string& name,
                                const std::string& text) {
    try {
        if (!store_) {
            NoStore("Error writing string to preferences: SetPrefString");
        }
        store_->WriteString(group, name, text);
    } catch (const std::exception& e) {
        Report("SetPrefString", "SetPrefString: " + std::string(e.what()));
    }
}

bool TConfigBase::GetPrefBooleanProc(const std::string& group, const std::string& name,
                                     bool defaultValue) {
    try {
        if (!store_) {
            NoStore("Error reading boolean from preferences: GetPrefBooleanProc");
        }
        return store_->ReadBoolean(group, name).value_or(defaultValue);
    } catch (const std::exception& e) {
        Report("GetPrefBooleanProc", "GetPrefBooleanProc: " + std::string(e.what()));
        return defaultValue;
    }
}

void TConfigBase::SetPrefBooleanProc(const std::string& group, const std::string& name,
                                     bool value) {
    try {
        if (!store_) {
            NoStore("Error writing boolean to preferences: SetPrefBooleanProc");
        }
        store_->WriteBoolean(group, name, value);
    } catch (const std::exception& e) {
        Report("SetPrefBooleanProc", "SetPrefBooleanProc: " + std::string(e.what()));
    }
}

// Returns whatever the store returns, or -1 after a reported failure.
int TConfigBase::GetPrefBinaryProc(const std::string& group, const std::string& name,
                                   int bufferSize, void* buffer) {
    try {
        if (!store_) {
            NoStore("Error reading binary from preferences: GetPrefBinaryProc");
        }
        return store_->ReadBinary(group, name, bufferSize, buffer);
    } catch (const std::exception& e) {
        Report("GetPrefBinaryProc", "GetPrefBinaryProc: " + std::string(e.what()));
        return -1;
    }
}

void TConfigBase::SetPrefBinaryProc(const std::string& group, const std::string& name, int length,
                                    const void* buffer) {
    try {
        if (!store_) {
            NoStore("Error writing binary to preferences: SetPrefBinaryProc");
        }
        store_->WriteBinary(group, name, length, buffer);
    } catch (const std::exception& e) {
        Report("SetPrefBinaryProc", "SetPrefBinaryProc: " + std::string(e.what()));
    }
}

void TConfigBase::GetPrefValueNames(const std::string& group, const std::string& subGroup,
                                    std::vector<std::string>& list) {
    // The list is emptied first, so it is empty after a failure.
    list.clear();
    try {
        if (!store_) {
            NoStore("Error reading string from preferences: GetPrefValueNames");
        }
        store_->ValueNames(group, subGroup, list);
    } catch (const std::exception& e) {
        Report("GetPrefValueNames", "GetPrefValueNames: " + std::string(e.what()));
    }
}

// Returns false when the store returns false, and also after a reported failure.
bool TConfigBase::DeletePrefValue(const std::string& group, const std::string& name) {
    try {
        if (!store_) {
            NoStore("Error deleting a value from preferences: DeletePrefValue");
        }
        return store_->DeleteValue(group, name);
    } catch (const std::exception& e) {
        Report("DeletePrefValue", "DeletePrefValue: " + std::string(e.what()));
        return false;
    }
}

// Returns false when the store returns false, and also after a reported failure.
bool TConfigBase::DeletePrefKey(const std::string& subGroup) {
    try {
        if (!store_) {
            NoStore("Error deleting a key from preferences: DeletePrefKey");
        }
        return store_->DeleteKey(subGroup);
    } catch (const std::exception& e) {
        Report("DeletePrefKey", "DeletePrefKey: " + std::string(e.what()));
        return false;
    }
}

} // namespace tavlets::config

#pragma once
// The one place that keeps state between runs. It hides where preferences
// live: registry hives (per user over machine-wide defaults, or per user
// only), three INI files in the user's and the machine's folders, or one INI
// file beside the program on a portable drive. Every access is a bracket
// OpenPref ... ClosePref naming a data scope and a key path; each call passes
// its group (the INI section; ignored by the registry).
//
// Every public operation reports its own failures through UserPrompt and
// returns its safe result; nothing raises out of it.
//
// Reading never writes: a key opened with create comes into being with its
// first value. A damaged preference file is reported when it is read and left
// as it is by every write but the user's own change of a setting (see
// UserChange); until then the program runs on what could be read and the
// defaults, and its other changes are kept in memory.

#include "ConfigTypes.h"
#include "FormGeometry.h"
#include "Globals.h"
#include "IniFile.h"
#include "PrefStore.h"
#include "RegHive.h"
#include "StartupEntry.h"
#include "common/UserPrompt.h"
#include "platform/ElevatedRunner.h"
#include "platform/FileSystem.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlets::config {

enum class RegRoot { CurrentUser, LocalMachine };

struct ConfigContext {
    platform::FileSystem& files;
    platform::SpecialFolders& folders;
    platform::SystemInfo& system;
    UserPrompt& prompt;
    std::string programPath; // the program file; its folder holds "PrefLocation.ini"
    // The hive files; empty for the defaults (see DefaultUserHive/DefaultMachineHive).
    std::string userHive;
    std::string machineHive;
};

// $TAVLETS_USER_HIVE, else <XDG config folder>/tavlets/user.reg.
std::string DefaultUserHive(platform::SpecialFolders& folders, platform::SystemInfo& system);
// $TAVLETS_MACHINE_HIVE, else /etc/xdg/tavlets/machine.reg.
std::string DefaultMachineHive(platform::SpecialFolders& folders, platform::SystemInfo& system);

class TConfigBase {
public:
    // While one lives, writes are the user's own change of settings: they may
    // replace a damaged preference file (which is kept beside it first).
    class UserChange {
    public:
        explicit UserChange(TConfigBase& config) : config_(config) { ++config_.userChanges_; }
        ~UserChange() { --config_.userChanges_; }
        UserChange(const UserChange&) = delete;
        UserChange& operator=(const UserChange&) = delete;

    private:
        TConfigBase& config_;
    };

    // While one lives, closing a key writes nothing: the changes stay in
    // memory, and when the last one ends each settings file that changed is
    // written once, whole. A run of changes that belong together (an
    // imported settings file) then reaches each file all or nothing.
    class HeldWrites {
    public:
        explicit HeldWrites(TConfigBase& config) : config_(config) { ++config_.heldWrites_; }
        ~HeldWrites();
        HeldWrites(const HeldWrites&) = delete;
        HeldWrites& operator=(const HeldWrites&) = delete;

    private:
        TConfigBase& config_;
    };

    explicit TConfigBase(ConfigContext context);
    virtual ~TConfigBase();
    TConfigBase(const TConfigBase&) = delete;
    TConfigBase& operator=(const TConfigBase&) = delete;

    // Reads "PrefLocation.ini" beside the program: section "Preferences",
    // integer "Location"; missing or out of range gives plRegistry.
    void ReadPrefLocation();
    TPrefLocation PrefLocation() const { return location_; }
    std::string GetPrefFilePath(TCfgDataScope scope);
    std::string ExpandAppExeFolder(const std::string& text) const {
        return globals_.ExpandAppExeFolder(text);
    }
    Globals& GetGlobals() { return globals_; }
    const std::string& ProgramFileName() const { return programFileName_; }
    // The program file's name without extension ("tavlet").
    const std::string& ProgramBaseName() const { return programBaseName_; }

    bool OpenPref(TCfgDataScope scope, const std::string& keyPath, bool create, bool readOnly);
    void ClosePref();
    bool IsPrefOpen() const { return store_ != nullptr; }

    std::int32_t GetPrefInteger(const std::string& group, const std::string& name,
                                std::int32_t defaultValue);
    void SetPrefInteger(const std::string& group, const std::string& name, std::int32_t value);
    void GetPrefString(const std::string& group, const std::string& name, std::string& text,
                       const std::string& defaultValue);
    void SetPrefString(const std::string& group, const std::string& name, const std::string& text);
    bool GetPrefBooleanProc(const std::string& group, const std::string& name, bool defaultValue);
    void SetPrefBooleanProc(const std::string& group, const std::string& name, bool value);
    // Bytes copied; -1 when the value does not exist in the registry (0 in an INI file).
    int GetPrefBinaryProc(const std::string& group, const std::string& name, int bufferSize,
                          void* buffer);
    void SetPrefBinaryProc(const std::string& group, const std::string& name, int length,
                           const void* buffer);
    void GetPrefValueNames(const std::string& group, const std::string& subGroup,
                           std::vector<std::string>& list);
    bool DeletePrefValue(const std::string& group, const std::string& name);
    bool DeletePrefKey(const std::string& subGroup);

    // Strings holding file and folder names, stored in a portable form.
    void GetPrefPath(const std::string& group, const std::string& name, std::string& text,
                     const std::string& defaultValue);
    void SetPrefPath(const std::string& group, const std::string& name, const std::string& text);

    void SaveFormPos(FormWindow& form, const ScreenLayout& screen, const std::string& name = "");
    bool AdjustFormPos(FormWindow& form, const ScreenLayout& screen, const std::string& name,
                       int fallback);
    std::string GetLastDir(const std::string& kind);
    void SetLastDir(const std::string& kind, const std::string& folder);

    // Whether this user may write the key (the hive's folder takes new files).
    bool RegKeyWritable(const std::string& keyPath, RegRoot root);
    // A registry root as it is stored now, for reading whole trees (the
    // configuration export). Raises platform::FileIOError when it cannot be read.
    const RegHive& ReadHive(RegRoot root);

    // The entry that starts the program at login: true when the user's
    // autostart folder or the one for all users holds it and it is not
    // switched off for this user. Always false on a portable drive.
    bool CheckWinStartup(const std::string& name = kStartupEntryName);
    // Writes or removes the entry as the startup settings say; true when done.
    // The entry goes to all users when this user may change the machine-wide
    // settings (under the registry location), else to the user's own folder.
    bool SetWinStartup(bool enable, bool useDelay, int delay, const std::string& parameters);
    // Whether tavlet files open with this program: the user's mimeapps.list
    // (or the first list that names one) gives our desktop entry as the
    // default, and that entry is there.
    bool IsFileAssociated();
    // Makes our entry the default in the user's mimeapps.list, and writes the
    // user's own desktop entry when none is installed. False, after telling the
    // user, when the files cannot be written.
    bool SetFileAssociation();

    // What starts prefhelper for the tasks that need an administrator's
    // rights; without one the helper counts as missing.
    void SetElevatedRunner(platform::ElevatedRunner* runner) { elevated_ = runner; }
    // prefhelper beside the program.
    std::string HelperPath() const;
    // Runs prefhelper with the arguments; 0 when it did its task, else an
    // errno value (ENOENT for a missing helper or none to start it).
    int RunElevated(const std::string& description, const std::vector<std::string>& arguments);
    // The system's text for an errno value; empty when it has none.
    static std::string SystemErrorText(int code);
    // "The error '<the system's text>'", or "An error" when there is none.
    static std::string ErrorStart(int code);

    // Names the operation, scope and key; added to ClosePref error messages.
    std::string ErrorContext;

protected:
    UserPrompt& Prompt() { return context_.prompt; }
    platform::FileSystem& Files() { return context_.files; }
    // A hive for reading other keys of the same roots.
    RegHive& UserHive();
    RegHive& MachineHive();
    const std::string& UserHivePath() const { return userHivePath_; }

private:
    bool Open(TCfgDataScope scope, const std::string& keyPath, bool create, bool readOnly,
              bool report);
    bool OpenRegistry(TCfgDataScope scope, const std::string& keyPath, bool create, bool readOnly,
                      bool report);
    bool OpenIni(const std::string& path, const std::string& keyPath, bool report);
    void Refresh(SyncedFile& file, bool report);
    void ShowOpenPrefError(int scope, const std::string& keyPath, const std::string& message);
    void Report(const std::string& operation, const std::string& text);
    // Closes the open key; while writes are held, without writing.
    void CloseStore(std::unique_ptr<PrefStore> store);
    // Writes every settings file with changes held in memory.
    void WriteHeld();
    IniFile& Ini(const std::string& path);
    std::string IniFolder(TCfgDataScope scope);
    std::string FormValueName(const FormWindow& form, const std::string& name) const;
    std::string ExeDriveExpand(const std::string& text);
    // Startup entry and association helpers (TConfigBaseStartup.cpp).
    std::optional<std::string> ReadIfThere(const std::string& path, bool& failed);
    bool RemoveStartupEntry(const std::string& path);
    void ReportStartupError(const std::string& systemText, const std::string& addition);
    std::vector<std::string> XdgList(const std::string& name, const std::string& fallback);
    std::vector<std::string> MimeAppsLists();
    bool OurDesktopEntryFound();

    ConfigContext context_;
    Globals globals_;
    std::string programFileName_;
    std::string programBaseName_;
    TPrefLocation location_ = plRegistry;
    std::string userHivePath_;
    std::string machineHivePath_;
    std::unique_ptr<RegHive> userHive_;
    std::unique_ptr<RegHive> machineHive_;
    std::map<std::string, std::unique_ptr<IniFile>> iniFiles_;
    std::unique_ptr<PrefStore> store_;
    int userChanges_ = 0; // UserChange objects alive
    int heldWrites_ = 0;  // HeldWrites objects alive
    platform::ElevatedRunner* elevated_ = nullptr;
};

} // namespace tavlets::config

#pragma once
// Every program setting in memory, loaded and saved group by group (the
// catalogue is in SettingsCatalogue). One per program run.

#include "SettingsCatalogue.h"
#include "TConfigBase.h"
#include "common/SuffixLetters.h"

#include <bitset>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace tavlets::config {

using SettingValue = std::variant<std::int32_t, bool, std::string>;

class TConfigManager : public TConfigBase {
public:
    explicit TConfigManager(ConfigContext context);

    // 0: every group in the load order; else that group's code only.
    void LoadSettings(int code);
    // 0: every group in the save order ("AdvOptions" never); else that group only.
    void SaveSettings(int code);
    // Writes one setting in its group's bracket, read-only ones included
    // (tavletctl uses it for the advanced options). It is a change the user
    // made: it may replace a damaged preference file.
    void SaveSetting(const std::string& name);

    // Copies the user's settings of the groups in kDefaultGroupList (as they
    // are stored) to the machine-wide defaults beneath every user's own
    // values: directly when this user may write them, else through
    // prefhelper. False, after telling the user, when it could not be done or
    // when the preferences are kept in INI files, which have no such defaults.
    bool SaveDefaultsForAllUsers();

    // Keeps the preferences at another location from now on: rewrites
    // "PrefLocation.ini" beside the program (through prefhelper when this
    // user may not write there; top and left place its window), reads the
    // location again and saves every setting there. False, after telling the
    // user, when the file could not be rewritten.
    bool ChangePrefLocation(TPrefLocation location, int top, int left);

    std::string ReadVersion();
    // Does nothing for an empty version; returns the version that was stored before.
    std::string WriteVersion(const std::string& version);
    void ResetWindowSettings();

    // Values by value name ("Use Suffix"); an unknown name raises std::out_of_range.
    std::int32_t Integer(const std::string& name) const;
    bool Boolean(const std::string& name) const;
    const std::string& Text(const std::string& name) const;
    const SettingValue& Value(const std::string& name) const;
    void SetInteger(const std::string& name, std::int32_t value);
    void SetBoolean(const std::string& name, bool value);
    void SetText(const std::string& name, const std::string& text);
    // The value as catalogued, from a text ("1", "true", "-2", "$C0C0C0", "Tahoma").
    // False when the text does not fit the type.
    bool SetFromText(const std::string& name, const std::string& text);
    static std::string ValueText(const SettingValue& value);

    // Derived after a load.
    const std::bitset<256>& SeparatorSet() const { return separators_; }
    const std::bitset<256>& PunctuationSet() const { return punctuation_; }
    const std::string& DefaultFile() const { return defaultFile_; }
    const std::vector<std::string>& FileList() const { return fileList_; }
    std::vector<std::string>& FileList() { return fileList_; }
    const std::vector<std::string>& MachineFileNames() const { return machineFiles_; }
    const std::vector<std::string>& MruList() const { return mru_; }
    std::vector<std::string>& MruList() { return mru_; }
    int MaxMru() const { return maxMru_; }
    int MaxSearchHistory() const { return Integer("Max Search History"); }
    const SuffixLetters& Suffixes() const { return suffixLetters_; }
    const std::string& PreviousVersion() const { return previousVersion_; }

    // Where the word lists are by default (made when the settings are loaded).
    std::string DictionaryFolder() const;

    // The key path and group argument of a group code.
    std::string GroupKey(int code) const;
    std::string GroupArgument(int code) const;

private:
    SettingValue DefaultOf(const SettingDef& def) const;
    void ReadValue(const SettingDef& def, const std::string& groupArg);
    void WriteValue(const SettingDef& def, const std::string& groupArg);
    void LoadGroup(int code);
    void SaveGroup(int code);
    void LoadMiscellaneous();
    void LoadFiles();
    void SaveFiles();
    void LoadMru();
    void SaveMru();
    void AfterLoad(int code);
    std::string PreviousVersionFile();
    static std::bitset<256> CharSet(const std::string& chars);

    std::map<std::string, SettingValue> values_; // by catalogue name
    std::bitset<256> separators_;
    std::bitset<256> punctuation_;
    std::string defaultFile_;
    std::vector<std::string> fileList_;
    std::vector<std::string> machineFiles_;
    std::vector<std::string> mru_;
    int maxMru_ = 10;
    SuffixLetters suffixLetters_;
    std::string previousVersion_;
};

} // namespace tavlets::config

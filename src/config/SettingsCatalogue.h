#pragma once
// The catalogue of every setting: its group, value name, type, default and
// scope. TConfigManager loads and saves from these tables; nothing about a
// single setting is written out by hand elsewhere, except the few that load
// in a way of their own (marked below).

#include "ConfigTypes.h"

#include <cstdint>
#include <span>
#include <string>

namespace tavlets::config {

enum class SettingType { Integer, Boolean, String, Path, Colour };

// How a default is made.
enum class DefaultKind {
    Value,         // intDefault or textDefault as they stand
    InDocuments,   // the documents folder + textDefault
    InDictionary,  // the documents folder + "Penwright Software/Tavlets 3/" + textDefault
    InTemp,        // the temporary folder + textDefault
    DefaultFile,   // DefaultFile
    SolitaryUsage, // true with "Use Suffix", else "Solitary"
};

namespace sf {
inline constexpr unsigned ReadOnly = 1;        // loaded, never saved
inline constexpr unsigned DefaultOnly = 2;     // read only as the default of another value
inline constexpr unsigned WithMru = 4;         // loaded with the "MRU" sub-group (code 14)
inline constexpr unsigned FirstTime = 8;       // read from the root key, then the group key
inline constexpr unsigned OldWindowsOnly = 16; // stored only on Windows before version 6
} // namespace sf

struct SettingDef {
    int group; // group code
    const char* name;
    SettingType type;
    std::int32_t intDefault; // integer, boolean (0/1) and colour defaults
    const char* textDefault; // string and path defaults
    DefaultKind defaultKind = DefaultKind::Value;
    unsigned flags = 0;
    const char* groupArgument = nullptr;  // a group argument other than the group's own
    TCfgDataScope scope = cfgPerUserRoam; // used with sf::WithMru
};

struct GroupDef {
    int code; // index + 1
    const char* name;
    TCfgDataScope scope;
    bool loaded; // has a code of its own
};

// Group codes.
namespace grp {
inline constexpr int All = 0;
inline constexpr int AdvOptions = 1;
inline constexpr int Activation = 2;
inline constexpr int Appearance = 3;
inline constexpr int Backup = 4;
inline constexpr int Delays = 5;
inline constexpr int Dialogs = 6;
inline constexpr int Dictionary = 7;
inline constexpr int Files = 8;
inline constexpr int FilePaths = 9;
inline constexpr int Fonts = 10;
inline constexpr int General = 11;
inline constexpr int Windows = 12;
inline constexpr int Miscellaneous = 13;
inline constexpr int Mru = 14;
inline constexpr int Network = 15;
inline constexpr int Printer = 16;
inline constexpr int Startup = 17;
inline constexpr int DontAsk = 18;
inline constexpr int Temp = 19;
inline constexpr int Unknown = 20;
inline constexpr int Editor = 21;
inline constexpr int MainWindow = 22;
inline constexpr int Root = 23;
} // namespace grp

// The 23 groups, by index (code - 1).
std::span<const GroupDef> Groups();
const GroupDef* GroupByCode(int code);
std::span<const SettingDef> Settings();
// By value name, without regard to case; nullptr when there is none.
const SettingDef* FindSetting(const std::string& name);

// LoadSettings(0) and SaveSettings(0) orders.
std::span<const int> LoadOrder();
std::span<const int> SaveOrder();

// The group list handed to the elevated helper that copies the user's
// settings to the defaults of all users.
std::string DefaultPreferenceGroupList();

} // namespace tavlets::config

#include "SettingsCatalogue.h"

#include "common/TCodePage.h"

#include <array>

namespace tavlets::config {

namespace {

using T = SettingType;
using D = DefaultKind;

// System colours are stored as $FF000000 + the colour index.
constexpr std::int32_t SysColour(int index) {
    return static_cast<std::int32_t>(0xFF000000u + unsigned(index));
}
constexpr std::int32_t clWindowText = SysColour(8);
constexpr std::int32_t clHighlight = SysColour(13);
constexpr std::int32_t clInactiveCaptionText = SysColour(19);
constexpr std::int32_t clWindow = SysColour(5);
constexpr std::int32_t clBtnFace = SysColour(15);

const GroupDef kGroups[] = {
    {1, "AdvOptions", cfgPerUserRoam, true},
    {2, "Activation", cfgPerUserRoam, true},
    {3, "Appearance", cfgPerUserRoam, true},
    {4, "Backup", cfgPerUserRoam, true},
    {5, "Delays", cfgPerUserRoam, true},
    {6, "Dialogs", cfgPerUserRoam, true},
    {7, "Dictionary", cfgPerUserRoam, true},
    {8, "Files", cfgPerUserRoam, true},
    {9, "File Paths", cfgPerUserNonRoam, true},
    {10, "Fonts", cfgPerUserRoam, true},
    {11, "General", cfgPerUserRoam, true},
    {12, "Windows", cfgPerUserRoam, true},
    {13, "Miscellaneous", cfgPerUserRoam, true},
    {14, "MRU", cfgPerUserNonRoam, true},
    {15, "Network", cfgPerUserRoam, true},
    {16, "Printer", cfgPerUserRoam, true},
    {17, "Startup", cfgPerUserRoam, true},
    {18, "Dont Ask", cfgPerUserRoam, false},
    {19, "$Temp", cfgPerUserRoam, true},
    {20, "$Unknown", cfgPerUserRoam, false},
    {21, "Editor", cfgPerUserRoam, false},
    {22, "Main Window", cfgPerUserRoam, false},
    {23, "", cfgPerUserRoam, true},
};

const SettingDef kSettings[] = {
    // Activation
    {2, "Use Tray", T::Boolean, 1, nullptr},
    {2, "Close Hides", T::Boolean, 1, nullptr},
    {2, "HotKey", T::String, 0, "Alt+`"},
    {2, "Prog HotKey", T::Integer, 1, nullptr},
    {2, "Stay On Top", T::Boolean, 0, nullptr},
    // AdvOptions: read only
    {1, "Use J Suffix", T::Boolean, 0, nullptr, D::Value, sf::ReadOnly},
    {1, "Debug Logging", T::Boolean, 0, nullptr, D::Value, sf::ReadOnly},
    {1, "Dead Key Patch 1", T::Boolean, 0, nullptr, D::Value, sf::ReadOnly},
    {1, "Max MRU", T::Integer, 10, nullptr, D::Value, sf::ReadOnly | sf::WithMru, nullptr,
     cfgPerUserNonRoam},
    // Appearance
    {3, "Menu Style", T::Integer, 0, nullptr},
    {3, "Menu Animation", T::Integer, 0, nullptr},
    {3, "Filepath Status Bar Normal Color", T::Colour, clWindowText, nullptr},
    {3, "Filepath Status Bar Browse Mode Color", T::Colour, clHighlight, nullptr},
    {3, "Filepath Status Bar Read Only Color", T::Colour, clInactiveCaptionText, nullptr},
    {3, "Tavlet Background Normal Color", T::Colour, clWindow, nullptr},
    {3, "Tavlet Background Browse Mode Color", T::Colour, 0xC0C0C0, nullptr},
    {3, "Tavlet Background Read Only Color", T::Colour, clBtnFace, nullptr},
    {3, "Tavlet Enabled Normal Color", T::Colour, clWindowText, nullptr},
    {3, "Tavlet Enabled Browse Mode Color", T::Colour, clHighlight, nullptr},
    {3, "Tavlet Enabled Read Only Color", T::Colour, clInactiveCaptionText, nullptr},
    {3, "Tavlet Disabled Normal Color", T::Colour, 0x808080, nullptr},
    {3, "Tavlet Disabled Browse Mode Color", T::Colour, 0x808080, nullptr},
    {3, "Tavlet Disabled Read Only Color", T::Colour, 0x808080, nullptr},
    // Backup
    {4, "Backup On Start", T::Boolean, 0, nullptr},
    {4, "Backup On Editor Open", T::Boolean, 0, nullptr},
    {4, "Backup On Editor Close", T::Boolean, 1, nullptr},
    {4, "Backup Message", T::Boolean, 1, nullptr},
    {4, "Backup Count", T::Integer, 10, nullptr},
    {4, "Backup Location", T::Integer, 1, nullptr},
    {4, "Backup Folder", T::Path, 0, "Penwright Software/Tavlets 3/Backups", D::InDocuments},
    {4, "Backup File Pattern", T::String, 0, "_bak###.~tvx"},
    {4, "Backup Message Color", T::Colour, 0xBCA99A, nullptr},
    {4, "Backup Wait File Time", T::Integer, 1000, nullptr},
    {4, "Backup Dialog Done Time", T::Integer, 250, nullptr},
    {4, "Backup Dialog Fade Increment", T::Integer, 2, nullptr},
    // Delays
    {5, "Text Method", T::Integer, 1, nullptr},
    {5, "Text Delay", T::Integer, 300, nullptr},
    {5, "High Speed Timer", T::Boolean, 1, nullptr},
    {5, "Before Backspace Delay", T::Integer, 300, nullptr},
    {5, "Between Backspace Delay", T::Integer, 300, nullptr},
    {5, "After Backspace Delay", T::Integer, 300, nullptr},
    {5, "Clipboard Delay", T::Integer, 250, nullptr},
    {5, "Delay After Key Up", T::Boolean, 1, nullptr},
    {5, "Delay After Modifier Keys", T::Boolean, 1, nullptr},
    {5, "Modifier Keys Delay Time", T::Integer, 400, nullptr},
    // Dialogs
    {6, "Prompt Associate", T::Boolean, 1, nullptr},
    {6, "Prompt Suffix Replace", T::Boolean, 1, nullptr},
    {6, "Use Advanced File Dialog", T::Boolean, 1, nullptr},
    // Dictionary
    {7, "American", T::Boolean, 1, nullptr},
    {7, "American Include", T::Path, 0, "InclAmerican.tlx", D::InDictionary},
    {7, "British Include", T::Path, 0, "InclBritish.tlx", D::InDictionary},
    {7, "American Exclude", T::Path, 0, "ExclAmerican.tlx", D::InDictionary},
    {7, "British Exclude", T::Path, 0, "ExclBritish.tlx", D::InDictionary},
    // Any installed Hunspell dictionary by name ("de_DE"); empty means the
    // American or British one that "American" picks.
    {7, "Spell Language", T::String, 0, ""},
    // Misspelled words underlined while typing in the editor.
    {7, "Spell As You Type", T::Boolean, 0, nullptr},
    // File Paths
    {9, "Error Path", T::Path, 0, "Penwright Software/Tavlets 3/", D::InTemp},
    {9, "Leave Files Open", T::Boolean, 1, nullptr},
    // Fonts
    {10, "Explorer Font", T::String, 0, "Tahoma"},
    {10, "Explorer Font Color", T::Colour, clWindowText, nullptr},
    {10, "Explorer Font Size", T::Integer, 8, nullptr},
    {10, "Explorer Font Bold", T::Boolean, 0, nullptr},
    {10, "Explorer Font Underline", T::Boolean, 0, nullptr},
    {10, "Explorer Font Italic", T::Boolean, 0, nullptr},
    {10, "Explorer Font Strikeout", T::Boolean, 0, nullptr},
    {10, "Script Font", T::String, 0, "Tahoma"},
    {10, "Script Font Color", T::Colour, clWindowText, nullptr},
    {10, "Script Font Size", T::Integer, 8, nullptr},
    {10, "Script Font Bold", T::Boolean, 0, nullptr},
    {10, "Script Font Underline", T::Boolean, 0, nullptr},
    {10, "Script Font Italic", T::Boolean, 0, nullptr},
    {10, "Script Font Strikeout", T::Boolean, 0, nullptr},
    // General
    {11, "Use Suffix", T::Boolean, 0, nullptr},
    {11, "Prefix", T::String, 0, "//"},
    {11, "Punctuation", T::Boolean, 1, nullptr},
    {11, "Retype", T::Boolean, 1, nullptr},
    {11, "Solitary", T::Boolean, 0, nullptr, D::Value, sf::ReadOnly | sf::DefaultOnly},
    {11, "Solitary Usage", T::Boolean, 0, nullptr, D::SolitaryUsage},
    {11, "Case Sensitive", T::Integer, 3, nullptr},
    {11, "No Remove", T::Boolean, 0, nullptr},
    {11, "No Lowercase", T::Boolean, 0, nullptr},
    {11, "CAPS Off", T::Boolean, 1, nullptr},
    {11, "Execution", T::Integer, 1, nullptr},
    {11, "Invalid Chars", T::String, 0, "~(|{}[:"},
    {11, "Punctuation Chars", T::String, 0, "!\"'),-.:;?]`"},
    // Windows (the key names the program: "Windows\tavlet_MainWin")
    {12, "Col 1", T::Integer, 30, nullptr},
    {12, "Col 2", T::Integer, 80, nullptr},
    {12, "Col 3", T::Integer, 300, nullptr},
    {12, "Col 4", T::Integer, 60, nullptr},
    {12, "Col 5", T::Integer, 100, nullptr},
    {12, "Col 6", T::Integer, 75, nullptr},
    {12, "Col 7", T::Integer, 75, nullptr},
    {12, "Categories Width", T::Integer, 177, nullptr},
    // Miscellaneous
    {13, "Current File", T::Path, 0, "", D::DefaultFile},
    {13, "Current Category", T::Integer, -2, nullptr},
    {13, "Sort Method", T::Integer, 0, nullptr},
    {13, "Sort Ascend", T::Boolean, 1, nullptr},
    {13, "Use Hint", T::Boolean, 1, nullptr},
    {13, "Hint Position", T::Integer, 0, nullptr},
    // Network
    {15, "Network Mode", T::Boolean, 1, nullptr},
    {15, "Auto Sync", T::Boolean, 1, nullptr},
    {15, "Minutes", T::Integer, 10, nullptr},
    // Printer
    {16, "Name", T::String, 0, "MS Sans Serif"},
    {16, "Size", T::Integer, 8, nullptr},
    {16, "Color", T::Colour, 0, nullptr},
    {16, "Bold", T::Boolean, 0, nullptr},
    {16, "Strikeout", T::Boolean, 0, nullptr},
    {16, "Italics", T::Boolean, 0, nullptr},
    {16, "Underline", T::Boolean, 0, nullptr},
    // Startup
    {17, "Use Start Delay", T::Boolean, 0, nullptr},
    {17, "Startup Delay", T::Integer, 0, nullptr},
    {17, "Show Editor", T::Boolean, 1, nullptr},
    {17, "Startup Command Line Parameters", T::String, 0, ""},
    {17, "Quick Start Guide", T::Boolean, 1, nullptr},
    {17, "First Time", T::Boolean, 1, nullptr, D::Value, sf::FirstTime, ""},
    // Root key
    {23, "Uses", T::Integer, 0, nullptr},
    // $Temp: the editor's search history
    {19, "Editor Search Text", T::String, 0, ""},
    {19, "Editor Search History", T::String, 0, ""},
    {19, "Editor Replace Text", T::String, 0, ""},
    {19, "Editor Replace History", T::String, 0, ""},
    {19, "Max Search History", T::Integer, 10, nullptr, D::Value, sf::ReadOnly, "$Temp"},
};

constexpr std::array<int, 19> kLoadOrder = {2,  1,  3,  5,  4,  6,  7,  9,  10, 11,
                                            13, 14, 15, 16, 17, 12, 23, 19, 8};
constexpr std::array<int, 18> kSaveOrder = {3,  2,  4,  5,  6,  7,  9,  8,  10,
                                            11, 13, 14, 15, 16, 17, 12, 23, 19};

} // namespace

std::span<const GroupDef> Groups() {
    return kGroups;
}

const GroupDef* GroupByCode(int code) {
    return code >= 1 && code <= int(std::size(kGroups)) ? &kGroups[code - 1] : nullptr;
}

std::span<const SettingDef> Settings() {
    return kSettings;
}

const SettingDef* FindSetting(const std::string& name) {
    for (const SettingDef& def : kSettings) {
        if (AnsiCodePage().SameText(def.name, name)) {
            return &def;
        }
    }
    return nullptr;
}

std::span<const int> LoadOrder() {
    return kLoadOrder;
}

std::span<const int> SaveOrder() {
    return kSaveOrder;
}

std::string DefaultPreferenceGroupList() {
    return "Activation,AdvOptions,Appearance,Backup,Delays,Dialogs,Dictionary,Dont Ask,"
           "File Paths,Files,Fonts,General,Miscellaneous,Network,Printer,Startup,";
}

} // namespace tavlets::config

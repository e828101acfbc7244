/*
 * Holds every catalogued setting in memory as a variant (int, bool or text) in a map keyed by
 * catalogue name, filled with defaults when constructed. Each getter and setter first checks the
 * name against the catalogue through Def, so an unknown name raises std::out_of_range, and
 * std::get raises std::bad_variant_access when the stored type differs. SetText keeps the
 * separator and punctuation sets in step with their text settings. ReadValue and WriteValue move
 * one setting between the map and a preference bracket the caller has already opened, while
 * SaveSetting opens and closes its own bracket.
 */
#include "TConfigManager.h"

#include "common/TCodePage.h"

#include <cctype>
#include <stdexcept>

namespace tavlets::config {

namespace {

// Gives the catalogue entry for a name, or throws out_of_range with the name in the message, so no
// caller reaches values_ with a name the catalogue lacks.
const SettingDef& Def(const std::string& name) {
    const SettingDef* def = FindSetting(name);
    if (def == nullptr) {
        throw std::out_of_range("no setting named \"" + name + "\"");
    }
    return *def;
}

} // namespace

// defaultFile_ must be set before the loop, because DefaultOf returns it for DefaultFile settings;
// a SolitaryUsage default computed before "Use Suffix" or "Solitary" is in the map comes out
// false, since DefaultOf looks them up with find.
TConfigManager::TConfigManager(ConfigContext context) : TConfigBase(std::move(context)) {
    defaultFile_ = GetGlobals().GetDocumentsDir(false) + "Penwright Software/tavlets3.tvx";
    for (const SettingDef& def : Settings()) {
        values_[def.name] = DefaultOf(def);
    }
    // Both character sets are built from the default texts here; later changes rebuild them in
    // SetText. The recently-used list starts as maxMru_ (10) empty names.
    separators_ = CharSet(Text("Invalid Chars"));
    punctuation_ = CharSet(Text("Punctuation Chars"));
    mru_.assign(std::size_t(maxMru_), std::string());
}

// GetGlobals is reached through a const_cast because this method is const.
std::string TConfigManager::DictionaryFolder() const {
    return const_cast<TConfigManager*>(this)->GetGlobals().GetDocumentsDir(false) + kCompanyFolder;
}

// Path kinds put a folder in front of textDefault, so InTemp with "x.log" gives the temp folder
// followed by "x.log". SolitaryUsage is true when "Use Suffix" is true, else the current
// "Solitary" value; a missing entry counts as false. The Value kind falls through to the type
// switch, whose alternative (bool, int or text) is what ReadValue later asks std::get for.
SettingValue TConfigManager::DefaultOf(const SettingDef& def) const {
    Globals& globals = const_cast<TConfigManager*>(this)->GetGlobals();
    switch (def.defaultKind) {
    case DefaultKind::InDocuments:
        return globals.GetDocumentsDir(false) + def.textDefault;
    case DefaultKind::InDictionary:
        return DictionaryFolder() + def.textDefault;
    case DefaultKind::InTemp:
        return globals.GetTempDir() + def.textDefault;
    case DefaultKind::DefaultFile:
        return defaultFile_;
    case DefaultKind::SolitaryUsage: {
        const auto suffix = values_.find("Use Suffix");
        const auto solitary = values_.find("Solitary");
        if (suffix != values_.end() && std::get<bool>(suffix->second)) {
            return true;
        }
        return solitary != values_.end() && std::get<bool>(solitary->second);
    }
    case DefaultKind::Value:
        break;
    }
    switch (def.type) {
    case SettingType::Boolean:
        return def.intDefault != 0;
    case SettingType::Integer:
    case SettingType::Colour:
        return def.intDefault;
    case SettingType::String:
    case SettingType::Path:
        return std::string(def.textDefault);
    }
    // Reached only for a type value outside the listed cases.
    return std::string();
}

const SettingValue& TConfigManager::Value(const std::string& name) const {
    return values_.at(Def(name).name);
}

std::int32_t TConfigManager::Integer(const std::string& name) const {
    return std::get<std::int32_t>(Value(name));
}

bool TConfigManager::Boolean(const std::string& name) const {
    return std::get<bool>(Value(name));
}

const std::string& TConfigManager::Text(const std::string& name) const {
    return std::get<std::string>(Value(name));
}

// Only the int alternative is replaced; using this on a Boolean or text setting throws
// bad_variant_access instead of changing the stored type.
void TConfigManager::SetInteger(const std::string& name, std::int32_t value) {
    auto& slot = values_.at(Def(name).name);
    std::get<std::int32_t>(slot) = value;
}

void TConfigManager::SetBoolean(const std::string& name, bool value) {
    auto& slot = values_.at(Def(name).name);
    std::get<bool>(slot) = value;
}

// "Prefix" keeps its first two characters, so "abc" is stored as "ab"; shorter texts are kept
// whole.
void TConfigManager::SetText(const std::string& name, const std::string& text) {
    const SettingDef& def = Def(name);
    std::string value = text;
    if (std::string(def.name) == "Prefix") {
        value = value.substr(0, 2); // only two prefix keys are used
    }
    std::get<std::string>(values_.at(def.name)) = value;
    if (std::string(def.name) == "Invalid Chars") {
        separators_ = CharSet(value);
    } else if (std::string(def.name) == "Punctuation Chars") {
        punctuation_ = CharSet(value);
    }
}

// Boolean texts are compared after ANSI lower-casing, so "TRUE" and "Off" are accepted; any other
// text returns false and leaves the value unchanged.
bool TConfigManager::SetFromText(const std::string& name, const std::string& text) {
    const SettingDef& def = Def(name);
    switch (def.type) {
    case SettingType::Boolean: {
        const std::string low = AnsiCodePage().LowerCase(text);
        if (low == "1" || low == "true" || low == "yes" || low == "on") {
            SetBoolean(name, true);
        } else if (low == "0" || low == "false" || low == "no" || low == "off") {
            SetBoolean(name, false);
        } else {
            return false;
        }
        return true;
    }
    case SettingType::Integer:
    case SettingType::Colour: {
        // An optional sign comes first, then "$" or "0x"/"0X" to select hexadecimal. A character
        // that is not a hex digit maps to 99, which is never below the base, and a letter digit in
        // decimal maps to 10 or more and is refused too.
        std::int64_t value = 0;
        std::size_t pos = 0;
        bool negative = false;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
            negative = text[pos++] == '-';
        }
        int base = 10;
        if (text.compare(pos, 1, "$") == 0) {
            base = 16;
            ++pos;
        } else if (text.compare(pos, 2, "0x") == 0 || text.compare(pos, 2, "0X") == 0) {
            base = 16;
            pos += 2;
        }
        if (pos >= text.size()) {
            return false;
        }
        for (; pos < text.size(); ++pos) {
            const int d =
                std::isxdigit(static_cast<unsigned char>(text[pos]))
                    ? (std::isdigit(static_cast<unsigned char>(text[pos]))
                           ? text[pos] - '0'
                           : std::tolower(static_cast<unsigned char>(text[pos])) - 'a' + 10)
                    : 99;
            if (d >= base) {
                return false;
            }
            value = value * base + d;
            // Stops accumulating once the magnitude passes 0xFFFFFFFF, so long digit strings
            // cannot overflow the 64-bit total.
            if (value > 0xFFFFFFFFLL) {
                return false;
            }
        }
        if (negative) {
            value = -value;
        }
        // Decimal must fit int32: "2147483648" fails and "-2147483648" passes. Hexadecimal may
        // reach 0xFFFFFFFF, and "$C0C0C0" gives 12632256.
        if (value < INT32_MIN || value > std::int64_t(0xFFFFFFFFLL) ||
            (base == 10 && value > INT32_MAX)) {
            return false;
        }
        // Going through uint32 keeps the bit pattern, so "$FFFFFFFF" is stored as -1 and "-$10" as
        // -16.
        SetInteger(name, static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
        return true;
    }
    case SettingType::String:
    case SettingType::Path:
        SetText(name, text);
        return true;
    }
    return false;
}

// Integers come out in decimal, so a colour read as "$FFFFFFFF" is written as "-1", which
// SetFromText reads back to the same value; booleans come out as "1" or "0".
std::string TConfigManager::ValueText(const SettingValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? "1" : "0";
    }
    return std::get<std::string>(value);
}

// Each byte of the text sets the bit of its unsigned value, so bytes above 127 land in bits 128 to
// 255.
std::bitset<256> TConfigManager::CharSet(const std::string& chars) {
    std::bitset<256> set;
    for (unsigned char c : chars) {
        set.set(c);
    }
    return set;
}

std::string TConfigManager::GroupKey(int code) const {
    if (code == grp::Root) {
        return kRootKey;
    }
    if (code == grp::Windows) {
        return kRootKey + "\\Windows\\" + ProgramBaseName() + "_MainWin";
    }
    if (code == grp::Temp) {
        // Root, "$Temp", "\" and "\Search History": the doubled separator is one key.
        return kRootKey + "\\$Temp" + "\\" + "\\Search History";
    }
    // A code with no group entry gives the root key followed by a lone backslash.
    const GroupDef* group = GroupByCode(code);
    return kRootKey + "\\" + (group ? group->name : "");
}

// The same paths as GroupKey, relative to the root key; the Temp literal holds two backslashes,
// matching GroupKey's doubled separator.
std::string TConfigManager::GroupArgument(int code) const {
    if (code == grp::Root) {
        return "";
    }
    if (code == grp::Windows) {
        return "Windows\\" + ProgramBaseName() + "_MainWin";
    }
    if (code == grp::Temp) {
        return "$Temp\\\\Search History";
    }
    const GroupDef* group = GroupByCode(code);
    return group ? group->name : "";
}

// A setting's own groupArgument overrides the group's. The default is worked out first and passed
// as the fallback for a missing value. Texts and paths go through SetText, so prefix trimming and
// character-set rebuilding also happen on load.
void TConfigManager::ReadValue(const SettingDef& def, const std::string& groupArg) {
    const std::string arg = def.groupArgument ? def.groupArgument : groupArg;
    const SettingValue fallback = DefaultOf(def);
    SettingValue& slot = values_.at(def.name);
    switch (def.type) {
    case SettingType::Boolean:
        slot = GetPrefBooleanProc(arg, def.name, std::get<bool>(fallback));
        break;
    case SettingType::Integer:
    case SettingType::Colour:
        slot = GetPrefInteger(arg, def.name, std::get<std::int32_t>(fallback));
        break;
    case SettingType::String: {
        std::string text;
        GetPrefString(arg, def.name, text, std::get<std::string>(fallback));
        SetText(def.name, text);
        break;
    }
    case SettingType::Path: {
        std::string text;
        GetPrefPath(arg, def.name, text, std::get<std::string>(fallback));
        SetText(def.name, text);
        break;
    }
    }
}

// Needs the bracket already opened by the caller, like ReadValue; it writes exactly what the map
// holds.
void TConfigManager::WriteValue(const SettingDef& def, const std::string& groupArg) {
    const std::string arg = def.groupArgument ? def.groupArgument : groupArg;
    const SettingValue& value = values_.at(def.name);
    switch (def.type) {
    case SettingType::Boolean:
        SetPrefBooleanProc(arg, def.name, std::get<bool>(value));
        break;
    case SettingType::Integer:
    case SettingType::Colour:
        SetPrefInteger(arg, def.name, std::get<std::int32_t>(value));
        break;
    case SettingType::String:
        SetPrefString(arg, def.name, std::get<std::string>(value));
        break;
    case SettingType::Path:
        SetPrefPath(arg, def.name, std::get<std::string>(value));
        break;
    }
}

// grp::All walks LoadOrder, so groups whose settings depend on others load in that order.
void TConfigManager::LoadSettings(int code) {
    if (code == grp::All) {
        for (int c : LoadOrder()) {
            LoadGroup(c);
        }
        return;
    }
    LoadGroup(code);
}

void TConfigManager::SaveSettings(int code) {
    if (code == grp::All) {
        for (int c : SaveOrder()) {
            SaveGroup(c);
        }
        return;
    }
    SaveGroup(code);
}

// The UserChange object lives until the method returns, covering the open, write and close. A
// FirstTime setting is saved by writing the whole Startup group. A WithMru setting uses its own
// scope, and every other setting uses its group's scope. If the key cannot be opened, nothing is
// written and no error is given.
void TConfigManager::SaveSetting(const std::string& name) {
    const SettingDef& def = Def(name);
    const UserChange change(*this);
    if (def.flags & sf::FirstTime) {
        SaveGroup(grp::Startup);
        return;
    }
    const GroupDef* group = GroupByCode(def.group);
    const TCfgDataScope scope = (def.flags & sf::WithMru) ? def.scope : group->scope;
    if (OpenPref(scope, GroupKey(def.group), true, false)) {
        WriteValue(def, GroupArgument(def.group));
        ClosePref();
    }
}

} // namespace tavlets::config

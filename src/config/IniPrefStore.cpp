#include "IniPrefStore.h"

#include "ConfigTypes.h"
#include "RegHive.h"
#include "common/CallTrail.h"
#include "common/HexText.h"
#include "common/TCodePage.h"

#include <cstring>
#include <stdexcept>

namespace tavlets::config {

IniPrefStore::IniPrefStore(IniFile& file, const std::string& openKey) : file_(file) {
    const std::string key = RegHive::NormalizeKey(openKey);
    const std::string root = kRootKey + "\\";
    if (AnsiCodePage().LowerCase(key).starts_with(AnsiCodePage().LowerCase(root))) {
        relativeKey_ = key.substr(root.size());
    }
}

std::string IniPrefStore::Section(const std::string& group) {
    return group.empty() ? kProductName : group;
}

std::string IniPrefStore::SubSection(const std::string& subGroup) const {
    return relativeKey_.empty() ? subGroup : relativeKey_ + "\\" + subGroup;
}

void IniPrefStore::Close(bool replaceDamaged) {
    TrailBracket trail("ConfigBase.ClosePref_File");
    file_.Flush(replaceDamaged ? SyncedFile::IfDamaged::Replace : SyncedFile::IfDamaged::Keep);
}

std::optional<std::int32_t> IniPrefStore::ParseInteger(const std::string& text) {
    std::string s = text;
    bool negative = false;
    std::size_t pos = 0;
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) {
        negative = s[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos < s.size() && s[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= s.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * base + digit;
        if (value > 0xFFFFFFFFLL) {
            return std::nullopt;
        }
    }
    if (base == 16 && !negative) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    if (negative) {
        value = -value;
    }
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> IniPrefStore::ReadInteger(const std::string& group,
                                                      const std::string& name) {
    const auto text = file_.Read(Section(group), name);
    return text ? ParseInteger(*text) : std::nullopt;
}

void IniPrefStore::WriteInteger(const std::string& group, const std::string& name,
                                std::int32_t value) {
    file_.Write(Section(group), name, std::to_string(value));
}

std::optional<std::string> IniPrefStore::ReadString(const std::string& group,
                                                    const std::string& name) {
    return file_.Read(Section(group), name);
}

void IniPrefStore::WriteString(const std::string& group, const std::string& name,
                               const std::string& text) {
    file_.Write(Section(group), name, text);
}

std::optional<bool> IniPrefStore::ReadBoolean(const std::string& group, const std::string& name) {
    const auto value = ReadInteger(group, name);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

void IniPrefStore::WriteBoolean(const std::string& group, const std::string& name, bool value) {
    file_.Write(Section(group), name, value ? "1" : "0");
}

int IniPrefStore::ReadBinary(const std::string& group, const std::string& name, int bufferSize,
                             void* buffer) {
    const auto text = file_.Read(Section(group), name);
    if (!text) {
        return 0;
    }
    const std::optional<std::string> decoded = BytesOfHex(*text);
    if (!decoded) {
        throw std::runtime_error("The value '" + name + "' is not hexadecimal data");
    }
    const std::string& bytes = *decoded;
    if (bytes.size() > std::size_t(std::max(bufferSize, 0))) {
        throw std::runtime_error("Buffer overflow: GetPrefBinary_File");
    }
    if (!bytes.empty()) {
        std::memcpy(buffer, bytes.data(), bytes.size());
    }
    return static_cast<int>(bytes.size());
}

void IniPrefStore::WriteBinary(const std::string& group, const std::string& name, int length,
                               const void* buffer) {
    const std::string_view bytes(static_cast<const char*>(buffer),
                                 static_cast<std::size_t>(std::max(length, 0)));
    file_.Write(Section(group), name, HexText(bytes));
}

void IniPrefStore::ValueNames(const std::string&, const std::string& subGroup,
                              std::vector<std::string>& names) {
    names = file_.ValueNames(SubSection(subGroup));
}

bool IniPrefStore::DeleteValue(const std::string& group, const std::string& name) {
    file_.DeleteValue(Section(group), name);
    return true;
}

bool IniPrefStore::DeleteKey(const std::string& subGroup) {
    try {
        const std::string section = SubSection(subGroup);
        const std::string prefix = AnsiCodePage().LowerCase(section + "\\");
        for (const std::string& name : file_.SectionNames()) {
            if (AnsiCodePage().LowerCase(name).starts_with(prefix)) {
                file_.EraseSection(name);
            }
        }
        file_.EraseSection(section);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tavlets::config

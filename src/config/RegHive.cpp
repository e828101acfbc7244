#include "RegHive.h"

#include "RegText.h"
#include "TextLines.h"
#include "common/TCodePage.h"

#include <cstring>

namespace tavlets::config {

RegValue RegValue::Dword(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[std::size_t(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    return {REG_DWORD, bytes};
}

RegValue RegValue::String(std::string text) {
    return {REG_SZ, std::move(text)};
}

RegValue RegValue::Binary(std::string bytes) {
    return {REG_BINARY, std::move(bytes)};
}

std::int32_t RegValue::AsDword() const {
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i) {
        u |= std::uint32_t(static_cast<unsigned char>(data[i])) << (8 * i);
    }
    return static_cast<std::int32_t>(u);
}

RegHive::RegHive(platform::FileSystem& fs, std::string path, std::string rootName,
                 platform::Readers readers)
    : SyncedFile(fs, std::move(path), readers), rootName_(std::move(rootName)) {
    keys_[""] = Key{};
}

std::string RegHive::NormalizeKey(const std::string& key) {
    std::string out;
    std::size_t pos = 0;
    while (pos < key.size()) {
        std::size_t end = key.find('\\', pos);
        if (end == std::string::npos) {
            end = key.size();
        }
        if (end > pos) {
            if (!out.empty()) {
                out += '\\';
            }
            out.append(key, pos, end - pos);
        }
        pos = end + 1;
    }
    return out;
}

std::string RegHive::Fold(const std::string& text) {
    return AnsiCodePage().LowerCase(text);
}

bool RegHive::KeyExists(const std::string& key) const {
    return keys_.count(Fold(NormalizeKey(key))) != 0;
}

RegHive::Key& RegHive::Ensure(const std::string& normalizedKey) {
    // Parents first, so that every key on the way exists.
    std::size_t pos = 0;
    for (;;) {
        pos = normalizedKey.find('\\', pos);
        const std::string part = normalizedKey.substr(0, pos);
        Key& key = keys_[Fold(part)];
        if (key.path.empty()) {
            key.path = part;
        }
        if (pos == std::string::npos) {
            return key;
        }
        ++pos;
    }
}

void RegHive::CreateKey(const std::string& key) {
    const std::string path = NormalizeKey(key);
    if (KeyExists(path)) {
        return;
    }
    Change([this, path] { Ensure(path); });
}

void RegHive::DoDeleteKey(const std::string& normalizedKey) {
    const std::string folded = Fold(normalizedKey);
    if (folded.empty()) {
        keys_.clear();
        keys_[""] = Key{};
        return;
    }
    keys_.erase(folded);
    const std::string prefix = folded + "\\";
    for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix);) {
        it = keys_.erase(it);
    }
}

bool RegHive::DeleteKey(const std::string& key) {
    // Recorded even when this copy does not hold the key: another program may have made it.
    const std::string path = NormalizeKey(key);
    const bool existed = KeyExists(path);
    Change([this, path] { DoDeleteKey(path); });
    return existed;
}

const RegValue* RegHive::Find(const std::string& key, const std::string& name) const {
    const auto it = keys_.find(Fold(NormalizeKey(key)));
    if (it == keys_.end()) {
        return nullptr;
    }
    const std::string folded = Fold(name);
    for (const NamedValue& v : it->second.values) {
        if (Fold(v.name) == folded) {
            return &v.value;
        }
    }
    return nullptr;
}

void RegHive::SetValue(const std::string& key, const std::string& name, const RegValue& value) {
    const std::string path = NormalizeKey(key);
    Change([this, path, name, value] {
        Key& k = Ensure(path);
        const std::string folded = Fold(name);
        for (NamedValue& v : k.values) {
            if (Fold(v.name) == folded) {
                v.value = value;
                return;
            }
        }
        k.values.push_back({name, value});
    });
}

bool RegHive::DeleteValue(const std::string& key, const std::string& name) {
    const std::string path = NormalizeKey(key);
    const bool existed = Find(path, name) != nullptr;
    Change([this, path, name] {
        const auto it = keys_.find(Fold(path));
        if (it == keys_.end()) {
            return;
        }
        auto& values = it->second.values;
        const std::string folded = Fold(name);
        std::erase_if(values, [&](const NamedValue& v) { return Fold(v.name) == folded; });
    });
    return existed;
}

std::vector<std::string> RegHive::ValueNames(const std::string& key) const {
    std::vector<std::string> names;
    const auto it = keys_.find(Fold(NormalizeKey(key)));
    if (it != keys_.end()) {
        for (const NamedValue& v : it->second.values) {
            names.push_back(v.name);
        }
    }
    return names;
}

std::vector<std::string> RegHive::SubKeyNames(const std::string& key) const {
    std::vector<std::string> names;
    const std::string folded = Fold(NormalizeKey(key));
    const std::string prefix = folded.empty() ? std::string() : folded + "\\";
    for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix);
         ++it) {
        if (it->first.size() > prefix.size() &&
            it->first.find('\\', prefix.size()) == std::string::npos) {
            names.push_back(it->second.path.substr(prefix.size()));
        }
    }
    return names;
}

// ---- the file ----

void RegHive::Parse(std::string_view bytes, std::vector<std::string>& problems) {
    keys_.clear();
    keys_[""] = Key{};
    const DecodedText decoded = DecodeText(bytes);
    encoding_ = decoded.encoding;
    std::vector<std::string> lines = textlines::SplitLines(decoded.utf8);
    std::optional<std::string> current; // the key values go to; none after a bad key line
    bool sawHeader = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string lineNo = "line " + std::to_string(i + 1) + ": ";
        const std::string& raw = lines[i];
        if (textlines::HasControlBytes(raw)) {
            problems.push_back(lineNo + "not readable text (binary data); skipped");
            continue;
        }
        const std::string line = textlines::Trim(regtext::DecodeLine(raw));
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (!sawHeader) {
            sawHeader = true;
            if (line == "Windows Registry Editor Version 5.00" || line == "REGEDIT4") {
                continue;
            }
            problems.push_back(lineNo + "the file does not begin with \"Windows Registry Editor "
                                        "Version 5.00\"");
        }
        if (line[0] == '[') {
            current.reset();
            if (line.back() != ']') {
                problems.push_back(lineNo + "a key line without its closing \"]\": " +
                                   textlines::Excerpt(line) + "; its values are skipped");
                continue;
            }
            const bool remove = line.size() > 1 && line[1] == '-';
            const std::string full = line.substr(remove ? 2 : 1, line.size() - (remove ? 3 : 2));
            const std::size_t slash = full.find('\\');
            const std::string root = full.substr(0, slash);
            if (!regtext::SameRoot(root, rootName_)) {
                problems.push_back(lineNo + "a key of another root (\"" + textlines::Excerpt(root) +
                                   "\"); its values are skipped");
                continue;
            }
            const std::string path =
                NormalizeKey(slash == std::string::npos ? std::string() : full.substr(slash + 1));
            if (remove) {
                DoDeleteKey(path);
            } else {
                Ensure(path);
                current = path;
            }
            continue;
        }
        // A value line, possibly continued over the following lines.
        std::string text = line;
        while (regtext::IsContinued(text) && i + 1 < lines.size()) {
            text.pop_back();
            text += textlines::Trim(regtext::DecodeLine(lines[++i]));
        }
        if (!current) {
            problems.push_back(lineNo + "a value that belongs to no readable key: " +
                               textlines::Excerpt(text) + "; skipped");
            continue;
        }
        std::string name;
        std::optional<RegValue> value;
        std::string error;
        if (!regtext::ParseValueLine(text, name, value, error)) {
            problems.push_back(lineNo + error + ": " + textlines::Excerpt(text) + "; skipped");
            continue;
        }
        Key& key = Ensure(*current);
        const std::string folded = Fold(name);
        std::erase_if(key.values, [&](const NamedValue& v) { return Fold(v.name) == folded; });
        if (value) {
            key.values.push_back({name, *value});
        }
    }
}

std::string RegHive::Serialize() const {
    std::string out = "Windows Registry Editor Version 5.00\n\n";
    for (const auto& [folded, key] : keys_) {
        if (folded.empty() && key.values.empty()) {
            continue;
        }
        out += "[" + AnsiCodePage().ToUtf8(rootName_ + (key.path.empty() ? "" : "\\" + key.path)) +
               "]\n";
        for (const NamedValue& v : key.values) {
            out += regtext::FormatValueLine(v.name, v.value);
        }
        out += "\n";
    }
    if (encoding_ == TextEncoding::Utf16Le || encoding_ == TextEncoding::Utf16Be) {
        // As the registry editor writes it. No line holds a line break of its
        // own: such strings are written as hex data.
        std::string crlf;
        crlf.reserve(out.size() + out.size() / 16);
        for (char c : out) {
            if (c == '\n') {
                crlf += '\r';
            }
            crlf += c;
        }
        out.swap(crlf);
    }
    return EncodeText(out, encoding_);
}

} // namespace tavlets::config

#include "IniFile.h"

#include "TextLines.h"
#include "common/TCodePage.h"

#include <algorithm>
#include <stdexcept>

namespace tavlets::config {

IniFile::IniFile(platform::FileSystem& fs, std::string path, platform::Readers readers)
    : SyncedFile(fs, std::move(path), readers) {}

bool IniFile::Same(const std::string& a, const std::string& b) {
    return AnsiCodePage().SameText(a, b);
}

IniFile::Section* IniFile::FindSection(const std::string& name) {
    for (Section& s : sections_) {
        if (Same(s.name, name)) {
            return &s;
        }
    }
    return nullptr;
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const {
    return const_cast<IniFile*>(this)->FindSection(name);
}

std::optional<std::string> IniFile::Read(const std::string& section,
                                         const std::string& name) const {
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines) {
            if (!line.comment && Same(line.name, name)) {
                return line.text;
            }
        }
    }
    return std::nullopt;
}

void IniFile::Write(const std::string& section, const std::string& name, const std::string& value) {
    auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != s.npos; };
    if (hasBreak(section) || section.find(']') != std::string::npos) {
        throw std::invalid_argument("The section name \"" + section +
                                    "\" cannot be stored in an INI file");
    }
    if (name.empty() || hasBreak(name) || name.find('=') != std::string::npos ||
        name.front() == '[' || name.front() == ';' || textlines::Trim(name) != name) {
        throw std::invalid_argument("The value name \"" + name +
                                    "\" cannot be stored in an INI file");
    }
    if (hasBreak(value)) {
        throw std::invalid_argument("The value of \"" + name +
                                    "\" contains a line break, which an INI file cannot hold");
    }
    Change([this, section, name, value] {
        Section* s = FindSection(section);
        if (s == nullptr) {
            sections_.push_back({section, {}});
            s = &sections_.back();
        }
        for (Line& line : s->lines) {
            if (!line.comment && Same(line.name, name)) {
                line.text = value;
                return;
            }
        }
        s->lines.push_back({false, name, value});
    });
}

bool IniFile::DeleteValue(const std::string& section, const std::string& name) {
    // Recorded even when this copy lacks the value: another program may have written it.
    const bool existed = Read(section, name).has_value();
    Change([this, section, name] {
        if (Section* s = FindSection(section)) {
            std::erase_if(s->lines,
                          [&](const Line& line) { return !line.comment && Same(line.name, name); });
        }
    });
    return existed;
}

void IniFile::EraseSection(const std::string& section) {
    Change([this, section] {
        std::erase_if(sections_, [&](const Section& s) { return Same(s.name, section); });
    });
}

bool IniFile::SectionExists(const std::string& section) const {
    return FindSection(section) != nullptr;
}

std::vector<std::string> IniFile::ValueNames(const std::string& section) const {
    std::vector<std::string> names;
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines) {
            if (!line.comment) {
                names.push_back(line.name);
            }
        }
    }
    return names;
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Section& s : sections_) {
        names.push_back(s.name);
    }
    return names;
}

void IniFile::Parse(std::string_view bytes, std::vector<std::string>& problems) {
    head_.clear();
    sections_.clear();
    Section* current = nullptr;
    bool skipping = false; // after a section line that could not be read
    const std::vector<std::string> lines = textlines::SplitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string lineNo = "line " + std::to_string(i + 1) + ": ";
        if (textlines::HasControlBytes(lines[i])) {
            problems.push_back(lineNo + "not readable text (binary data); skipped");
            continue;
        }
        const std::string line = textlines::Trim(lines[i]);
        if (line.empty()) {
            continue;
        }
        if (line[0] == ';' || line[0] == '#') {
            (current ? current->lines : head_).push_back({true, {}, line});
            continue;
        }
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string::npos) {
                problems.push_back(lineNo + "a section line without its closing \"]\": " +
                                   textlines::Excerpt(line) + "; its values are skipped");
                current = nullptr;
                skipping = true;
                continue;
            }
            const std::string name = textlines::Trim(line.substr(1, close - 1));
            skipping = false;
            current = FindSection(name);
            if (current == nullptr) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            problems.push_back(
                lineNo + "not a value (\"name=value\"): " + textlines::Excerpt(line) + "; skipped");
            continue;
        }
        if (current == nullptr) {
            problems.push_back(lineNo +
                               (skipping ? "a value of a section that could not be read: "
                                         : "a value outside any section: ") +
                               textlines::Excerpt(line) + "; skipped");
            continue;
        }
        const std::string name = textlines::Trim(line.substr(0, equals));
        std::string value = textlines::Trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        auto& sectionLines = current->lines;
        const auto existing = std::find_if(sectionLines.begin(), sectionLines.end(), [&](auto& l) {
            return !l.comment && Same(l.name, name);
        });
        if (existing != sectionLines.end()) {
            continue; // as with the profile functions, the first one counts
        }
        sectionLines.push_back({false, name, value});
    }
}

std::string IniFile::Serialize() const {
    auto valueText = [](const std::string& value) {
        const bool quote =
            !value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                               value.back() == ' ' || value.back() == '\t' ||
                               (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
        return quote ? "\"" + value + "\"" : value;
    };
    std::string out;
    for (const Line& line : head_) {
        out += line.text + "\r\n";
    }
    for (const Section& s : sections_) {
        if (!out.empty()) {
            out += "\r\n";
        }
        out += "[" + s.name + "]\r\n";
        for (const Line& line : s.lines) {
            out +=
                line.comment ? line.text + "\r\n" : line.name + "=" + valueText(line.text) + "\r\n";
        }
    }
    return out;
}

} // namespace tavlets::config

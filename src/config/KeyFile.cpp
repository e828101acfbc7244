// KeyFile: reading, changing and writing back key files line by line.

#include "KeyFile.h"

namespace tavlets::config {

namespace {

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

} // namespace

KeyFile::KeyFile(const std::string& text) {
    std::string group;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Line entry{line, group, {}};
        const std::string trimmed = Trimmed(line);
        if (trimmed.starts_with('[') && trimmed.ends_with(']')) {
            group = trimmed.substr(1, trimmed.size() - 2);
            entry.group = group;
        } else if (!trimmed.empty() && trimmed.front() != '#') {
            const auto eq = line.find('=');
            if (eq != std::string::npos) {
                entry.key = Trimmed(line.substr(0, eq));
            }
        }
        lines_.push_back(std::move(entry));
    }
}

int KeyFile::Find(const std::string& group, const std::string& key) const {
    int found = -1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The last one wins, as readers that fill a table take it.
        if (!key.empty() && lines_[i].key == key && lines_[i].group == group) {
            found = int(i);
        }
    }
    return found;
}

bool KeyFile::HasGroup(const std::string& group) const {
    for (const Line& line : lines_) {
        if (line.key.empty() && line.group == group && Trimmed(line.text) == "[" + group + "]") {
            return true;
        }
    }
    return false;
}

std::optional<std::string> KeyFile::Get(const std::string& group, const std::string& key) const {
    const int i = Find(group, key);
    if (i < 0) {
        return std::nullopt;
    }
    const std::string& text = lines_[std::size_t(i)].text;
    return Unescape(Trimmed(text.substr(text.find('=') + 1)));
}

void KeyFile::Set(const std::string& group, const std::string& key, const std::string& value) {
    const std::string text = key + "=" + Escape(value);
    if (const int i = Find(group, key); i >= 0) {
        lines_[std::size_t(i)].text = text;
        return;
    }
    if (!HasGroup(group)) {
        if (!lines_.empty() && !Trimmed(lines_.back().text).empty()) {
            lines_.push_back({"", lines_.back().group, {}});
        }
        lines_.push_back({"[" + group + "]", group, {}});
        lines_.push_back({text, group, key});
        return;
    }
    // After the group's last key (or its header), before blank lines and comments
    // that lead into the next group.
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].group == group &&
            (!lines_[i].key.empty() || Trimmed(lines_[i].text) == "[" + group + "]")) {
            at = i + 1;
        }
    }
    lines_.insert(lines_.begin() + std::ptrdiff_t(at), Line{text, group, key});
}

bool KeyFile::Remove(const std::string& group, const std::string& key) {
    bool removed = false;
    for (int i = Find(group, key); i >= 0; i = Find(group, key)) {
        lines_.erase(lines_.begin() + i);
        removed = true;
    }
    return removed;
}

std::string KeyFile::Text() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += '\n';
    }
    return out;
}

std::string KeyFile::Escape(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case ' ':
            // A blank at either end would be trimmed away when read.
            out += i == 0 || i + 1 == value.size() ? "\\s" : " ";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string KeyFile::Unescape(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // Not a string escape ("\;" in a list): left for the list reader.
            out += '\\';
            out += next;
        }
    }
    return out;
}

std::vector<std::string> KeyFile::SplitList(const std::string& value) {
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
            item += ';';
            ++i;
        } else if (value[i] == ';') {
            items.push_back(item);
            item.clear();
        } else {
            item += value[i];
        }
    }
    if (!item.empty()) {
        items.push_back(item);
    }
    std::erase_if(items, [](const std::string& s) { return Trimmed(s).empty(); });
    return items;
}

std::string KeyFile::JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        for (char c : item) {
            if (c == ';') {
                out += '\\';
            }
            out += c;
        }
        out += ';';
    }
    return out;
}

} // namespace tavlets::config

#include "TextLines.h"

namespace tavlets::config::textlines {

std::vector<std::string> SplitLines(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        const bool last = end == std::string_view::npos;
        if (last) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(pos, end - pos);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        pos = end + 1;
    }
    return lines;
}

bool HasControlBytes(std::string_view line) {
    for (unsigned char c : line) {
        if (c < 32 && c != '\t') {
            return true;
        }
    }
    return false;
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::string Excerpt(std::string_view text) {
    std::string out;
    for (unsigned char c : text.substr(0, 60)) {
        out.push_back(c < 32 || c == 127 ? '?' : static_cast<char>(c));
    }
    if (text.size() > 60) {
        out += "...";
    }
    return out;
}

} // namespace tavlets::config::textlines

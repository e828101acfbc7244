#include "BackupName.h"

#include <algorithm>
#include <cctype>

namespace tavlets::store {

std::string BackupName(const std::string& fileName, int generation, const std::string& pattern) {
    std::string p = pattern;
    std::string digits = std::to_string(generation);
    std::size_t width = 0;
    if (p.empty()) {
        p = ".###";
    }
    width = std::size_t(std::count(p.begin(), p.end(), '#'));
    if (width == 0) {
        const std::size_t dot = p.find('.');
        p = dot == std::string::npos ? p + "#" : p.substr(0, dot) + "#" + p.substr(dot);
    }
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    std::string filled;
    bool placed = false;
    for (const char c : p) {
        if (c != '#') {
            filled += c;
        } else if (!placed) {
            filled += digits;
            placed = true;
        }
    }
    // Every ".tvx", in any case.
    std::string result;
    for (std::size_t i = 0; i < fileName.size();) {
        std::string four = fileName.substr(i, 4);
        std::transform(four.begin(), four.end(), four.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (four == ".tvx") {
            result += filled;
            i += 4;
        } else {
            result += fileName[i++];
        }
    }
    return result;
}

std::string BackupExtension(const std::string& pattern) {
    const std::size_t dot = pattern.rfind('.');
    return dot == std::string::npos ? ".tvx" : pattern.substr(dot);
}

std::string BackupStem(const std::string& pattern) {
    return pattern.substr(0, pattern.find('#'));
}

std::string ChangeFileExt(const std::string& path, const std::string& extension) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? path.substr(0, dot) : path) + extension;
}

std::string ConversionBackupName(const std::string& path, const std::string& pattern) {
    const std::string withPattern = ChangeFileExt(path, pattern);
    std::string result;
    result.reserve(withPattern.size() + 8);
    for (const char c : withPattern) {
        if (c == '#') {
            continue;
        }
        if (c == '.') {
            result += "v2.";
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace tavlets::store

#include "BackupName.h"

namespace tavlets::store {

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

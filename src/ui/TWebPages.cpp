// Addresses of the maker's web pages.

#include "TWebPages.h"

#include <cctype>

namespace tavlets::ui {

std::string SupportPageAddress() {
    return std::string(kMakerSite) + "support.htm";
}

std::string UpdatePageAddress(const std::string& versionText) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t first = 0;
    std::size_t last = versionText.size();
    while (first < last && blank(versionText[first])) {
        ++first;
    }
    while (last > first && blank(versionText[last - 1])) {
        --last;
    }
    std::string version = versionText.substr(first, last - first);
    if (version.size() > 1 && (version[0] == 'v' || version[0] == 'V') && version[1] == ' ') {
        version.erase(1, 1);
    }
    std::string page = std::string(kMakerSite) + "upd/";
    for (const char c : version) {
        page += (c == ' ' || c == '.') ? '_' : c;
    }
    for (char& c : page) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return page + ".htm";
}

} // namespace tavlets::ui

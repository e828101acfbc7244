#pragma once
// The maker's web site: its address and the pages the program opens there.

#include <string>

namespace tavlets::ui {

// The site's address, ending in "/".
inline constexpr const char* kMakerSite = "https://www.tavlets.com/";

// The support page.
std::string SupportPageAddress();

// The page that tells whether a newer version exists: "upd/" + the version
// text (trimmed, a space after a leading "v" dropped, spaces and dots made
// "_") + ".htm", all lower-cased.
std::string UpdatePageAddress(const std::string& versionText);

} // namespace tavlets::ui

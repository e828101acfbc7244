#pragma once
// The association of tavlet files with the program, the XDG way: the MIME type
// "application/x-tavlets" (installed with the program: "*.tvx" files and files
// that begin with "tv20"), the program's desktop entry that opens them with
// "/F", and the user's mimeapps.list naming that entry as the default.

#include "KeyFile.h"

#include <optional>
#include <string>

namespace tavlets::config {

inline const std::string kTavletMimeType = "application/x-tavlets";
inline const std::string kDesktopId = "com.penwright.Tavlets.desktop";

// The program's desktop entry: opens tavlet files with program (a full path).
std::string AppEntryText(const std::string& program);

// Whether mimeapps.list text names our entry first as the default for the type;
// nothing when it names no default for the type at all.
std::optional<bool> DefaultIsOurs(const KeyFile& mimeApps);
// Makes our entry the default, adds it to the type's added associations and
// takes it off the removed ones; every other line stays.
void AssociateOurs(KeyFile& mimeApps);

} // namespace tavlets::config

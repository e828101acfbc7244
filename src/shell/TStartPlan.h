#pragma once
// Decisions of the main program's start that depend only on the command line
// and the settings.

#include "TCommandLine.h"
#include "TShellSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace tavlets::shell {

// The main window stays hidden with "/HIDE", or with an activation key, "Show
// Editor" off and no "/SHOW".
bool StartsHidden(const TCommandLine& line, const TShellSettings& settings);

// The tavlet files to open: the configured ones and the "/F" files that exist,
// sorted, each once.
std::vector<std::string> FilesToOpen(const std::vector<std::string>& configured,
                                     const std::vector<std::string>& fromCommandLine,
                                     const std::function<bool(const std::string&)>& exists);

// Opens the listed tavlet files one by one with open, which may ask about a
// missing file and may change the path to one the user picked. Returns the
// list the settings keep: a file opened under another path takes its entry's
// place (once), and an entry whose file could not be opened stays, so that a
// missing file is asked about again at the next start instead of dropping out
// of the settings unnoticed.
std::vector<std::string> OpenListedFiles(const std::vector<std::string>& listed,
                                         const std::function<bool(std::string&)>& open);

} // namespace tavlets::shell

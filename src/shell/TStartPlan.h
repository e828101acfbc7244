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

} // namespace tavlets::shell

#pragma once
// The settings of the main program as tavletctl reads and writes them: the
// same preference store the running program uses, found from the program's
// path ("--program PATH", else the main program beside tavletctl).

#include "ConsolePrompt.h"
#include "CountingPrompt.h"

#include "config/TConfigManager.h"
#include "platform/posix/XdgFolders.h"

#include <memory>
#include <string>
#include <vector>

namespace tavletctl {

struct ConfigSession {
    ConsolePrompt console{false};
    CountingPrompt prompt{console};
    tavlets::platform::XdgFolders folders;
    std::unique_ptr<tavlets::config::TConfigManager> config;
};

// Takes "--program PATH" out of args and opens the store of that program.
// Nothing is read yet: the caller loads the groups it needs.
std::unique_ptr<ConfigSession> OpenConfigSession(std::vector<std::string>& args);

} // namespace tavletctl

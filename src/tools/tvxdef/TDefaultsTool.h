#pragma once
// tvxdef, the defaults tool: after one Yes/No question it writes the catalogue
// default of every program setting the user chooses (preferences, not the
// program's own records), leaving the tavlet files, the list of open files,
// the recent-file list and the window positions as they are. Then it asks the
// running program, whose main window id it was given, to read its settings
// again. Everything here runs without a window: the questions go through
// UserPrompt and the message through a sender passed in.

#include "common/UserPrompt.h"
#include "config/TConfigBase.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavlets::tools {

class TDefaultsTool {
public:
    // Sends UM_RELOAD with the given WParam to a window; false when it could
    // not be delivered (no display, no such window).
    using ReloadSender = std::function<bool(std::uint32_t window, std::uint32_t wParam)>;

    TDefaultsTool(config::ConfigContext context, ReloadSender sendReload);

    // The whole run with the program's arguments (the window id, in decimal,
    // is the only one). 0 when done or declined, 1 when the settings could
    // not be written.
    int Run(const std::vector<std::string>& args);

    // Writes the defaults. False, with the first error's text, when a write failed.
    bool RestoreSettings(std::string& error);

    // The names of the settings that get their defaults back, in catalogue order.
    static std::vector<std::string> RestoredSettings();
    // The main window id of the arguments; nothing when it is missing or not
    // a window id (decimal digits only, 1 to 4294967295).
    static std::optional<std::uint32_t> WindowIdArgument(const std::vector<std::string>& args);

    static constexpr const char* Caption = "Restore Program Defaults";

private:
    config::ConfigContext context_;
    ReloadSender sendReload_;
};

} // namespace tavlets::tools

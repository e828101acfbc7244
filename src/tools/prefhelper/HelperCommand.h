#pragma once
// prefhelper's command lines, checked before anything is done:
//
//   /SetStartupShortcut [/delay:<seconds>] [/cmdline:<parameters>]
//   /DelStartupShortcut
//   [/T<top>] [/L<left>] /PrefsLocation:<0..3>
//   /PrefsDefault:<group>,<group>,...,  [/ConfigHome:<folder>]
//
// Each piece is one argument. The parameters of /cmdline: are one argument as
// typed (the program's startup parameters). The location of /PrefsLocation
// is chosen by the user in the program, which has no administrator's rights;
// /T and /L (where the program's window is) are accepted and checked, and
// place nothing here, as the helper shows no window. /ConfigHome: names the
// calling user's settings folder ($XDG_CONFIG_HOME, which pkexec does not pass
// on) by its full path; the helper reads from it only when it is that user's
// own folder.

#include <optional>
#include <string>
#include <vector>

namespace tavlets::tools {

enum class HelperTask { SetStartup, DelStartup, PrefsLocation, PrefsDefault };

struct HelperCommand {
    HelperTask task = HelperTask::DelStartup;
    bool useDelay = false;
    int delay = 0;
    std::string parameters;
    int top = 0;
    int left = 0;
    int location = 0;
    std::vector<std::string> groups;
    std::string configHome; // without a "/" at the end; empty: the usual one
};

// Nothing, with the reason in error, for anything but one whole command line
// above: an unknown or repeated argument, a value out of range, a group not
// in the list, a control character in the parameters, a settings folder that
// is not a full path.
std::optional<HelperCommand> ParseHelperCommand(const std::vector<std::string>& arguments,
                                                std::string& error);

} // namespace tavlets::tools

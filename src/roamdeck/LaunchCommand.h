#pragma once
// How a program of the menu is started, and how it is known to be running.
// A program is a program file, started with no arguments in its own folder,
// or a desktop entry (".desktop"), whose Exec line gives the program and its
// arguments (file and address field codes dropped: the menu passes none) and
// whose Path gives the working folder. No shell is involved either way.

#include "TProgramsRec.h"

#include "platform/ProcessList.h"

#include <string>
#include <vector>

namespace tavlets::roamdeck {

struct LaunchCommand {
    std::string program; // a path, or a name looked up in PATH
    std::vector<std::string> arguments;
    std::string workingFolder;
    // The real path of the file whose process means "running"; empty when
    // it cannot be known.
    std::string runningFile;
    // runningFile is a script ("#!"): its process runs the interpreter, with
    // the script's path as the first or second argument.
    bool script = false;
    // Why the program cannot be started (a desktop entry without a command).
    std::string error;
};

LaunchCommand CommandFor(const TProgramsRec& program);

bool IsRunning(const LaunchCommand& command, const std::vector<platform::ProcessInfo>& processes);

} // namespace tavlets::roamdeck

#pragma once
// The processes running on this machine, as a program menu sees them: what
// each one runs. Only processes whose details the user may read are listed.

#include <string>
#include <vector>

namespace tavlets::platform {

struct ProcessInfo {
    int pid = 0;
    // The real path of the program file the process runs (a script's
    // interpreter for a script).
    std::string executable;
    // The command line; for a script the kernel puts the script's path after
    // the interpreter (and its one option, when the "#!" line has one).
    std::vector<std::string> arguments;
};

class ProcessList {
public:
    virtual ~ProcessList() = default;
    virtual std::vector<ProcessInfo> Snapshot() = 0;
};

} // namespace tavlets::platform

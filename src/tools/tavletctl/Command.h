#pragma once
// One tavletctl command. Each group of commands lives in its own file and hands
// its table to main.

#include <functional>
#include <string>
#include <vector>

namespace tavletctl {

struct Command {
    std::string name;
    std::string usage;   // arguments, e.g. "FILE NAME TEXT"
    std::string summary; // one line for --help
    // Runs with the arguments after the command name; returns the exit code.
    // Errors go to stderr as "tavletctl: ..." with a non-zero code.
    std::function<int(const std::vector<std::string>& args)> run;
};

} // namespace tavletctl

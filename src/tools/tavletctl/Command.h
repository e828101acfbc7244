#pragma once
// One tavletctl command. Each group of commands lives in its own file and hands
// its table to main.

#include <functional>
#include <stdexcept>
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

// A command line the command cannot take: said with the command's usage, exit 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command with "--help" answered by its usage and a UsageError turned
// into the message and exit code 2.
Command Guarded(Command c);

} // namespace tavletctl

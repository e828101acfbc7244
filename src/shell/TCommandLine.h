#pragma once
// The main program's command line: the start delay, the switches that choose
// how it shows and which files it opens, and those that override settings for
// the run.
//
// On Linux paths begin with "/", so a switch is always a whole argument (or,
// for "/delay:", "/SM" and "/P", an argument beginning with it), and the paths
// of "/F" and "/IC" are the arguments that follow them up to the next switch.

#include <optional>
#include <string>
#include <vector>

namespace tavlets::shell {

// Settings the switches set for this run; unset fields leave the setting alone.
struct TSwitchOverrides {
    bool Browse = false;               // "/B"
    bool BrowseAll = false;            // "/BA"
    bool NetworkMode = false;          // "/N": "Network Mode" on
    bool AutoSync = false;             // "/S": "Auto Sync" on
    std::optional<int> Minutes;        // "/SM" n
    std::optional<bool> UseSuffix;     // "/UP" off, "/US" on
    std::optional<std::string> Prefix; // "/P" xy
    bool SolitaryUsage = false;        // "/SOL"
    std::optional<int> CaseSensitive;  // "/C": 2
    bool UseTray = false;              // "/T"
    std::optional<int> Execution;      // "/CC" 0, "/CK" 1, "/CI" 2
};

class TCommandLine {
public:
    explicit TCommandLine(std::vector<std::string> args) : args_(std::move(args)) {}

    const std::vector<std::string>& Args() const { return args_; }
    bool Empty() const { return args_.empty(); }

    // Seconds of every "/delay:" argument, in order (0 for a value that is not
    // a whole number, or negative).
    std::vector<unsigned> DelaySeconds() const;

    bool Show() const { return HasArg("/SHOW"); }
    bool Hide() const { return HasArg("/HIDE"); }

    // "/F": the extra tavlet files, double quotes removed, split at ";", trimmed.
    std::vector<std::string> Files() const;
    // "/IC": the configuration file to import first.
    std::optional<std::string> ImportConfig() const;

    TSwitchOverrides Overrides() const;

    // The command line as one text, as a second instance hands it on.
    std::string Raw() const;
    static TCommandLine FromRaw(const std::string& raw);

private:
    bool HasArg(const std::string& arg) const;
    // The text after switch sw: the rest of its own argument and the arguments
    // up to the next switch.
    std::vector<std::string> SwitchValues(const std::string& sw) const;

    std::vector<std::string> args_;
};

// Whether arg is one of the main program's switches.
bool IsSwitch(const std::string& arg);

} // namespace tavlets::shell

#pragma once
// A command's arguments in any order: positional ones, options with a value
// (the last one given counts, or every one for a repeated option) and flags;
// "--yes" is a flag of every command. Anything else that begins with "-" (but
// "-" itself) is a usage error, as is a count of positional arguments outside
// the command's range.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavletctl {

struct CommandArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    std::map<std::string, std::vector<std::string>> repeated;
    std::set<std::string> flags;

    bool Flag(const std::string& name) const { return flags.count(name) != 0; }
    std::optional<std::string> Option(const std::string& name) const;
    // Every value of a repeated option, in the order given.
    const std::vector<std::string>& Values(const std::string& name) const;
};

CommandArgs ParseCommandArgs(const std::vector<std::string>& raw,
                             const std::set<std::string>& valueOptions,
                             const std::set<std::string>& flagOptions, std::size_t minPositional,
                             std::size_t maxPositional,
                             const std::set<std::string>& repeatedOptions = {});

} // namespace tavletctl

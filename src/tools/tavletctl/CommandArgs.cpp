#include "CommandArgs.h"

#include "Command.h"

namespace tavletctl {

std::optional<std::string> CommandArgs::Option(const std::string& name) const {
    const auto it = options.find(name);
    return it == options.end() ? std::nullopt : std::optional<std::string>(it->second);
}

const std::vector<std::string>& CommandArgs::Values(const std::string& name) const {
    static const std::vector<std::string> none;
    const auto it = repeated.find(name);
    return it == repeated.end() ? none : it->second;
}

CommandArgs ParseCommandArgs(const std::vector<std::string>& raw,
                             const std::set<std::string>& valueOptions,
                             const std::set<std::string>& flagOptions, std::size_t minPositional,
                             std::size_t maxPositional,
                             const std::set<std::string>& repeatedOptions) {
    CommandArgs args;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::string& a = raw[i];
        if (a == "--yes" || flagOptions.count(a)) {
            args.flags.insert(a);
        } else if (valueOptions.count(a) || repeatedOptions.count(a)) {
            if (i + 1 >= raw.size()) {
                throw UsageError("option " + a + " needs a value");
            }
            if (repeatedOptions.count(a)) {
                args.repeated[a].push_back(raw[++i]);
            } else {
                args.options[a] = raw[++i];
            }
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option '" + a + "'");
        } else {
            args.positional.push_back(a);
        }
    }
    if (args.positional.size() < minPositional || args.positional.size() > maxPositional) {
        throw UsageError("wrong number of arguments");
    }
    return args;
}

} // namespace tavletctl

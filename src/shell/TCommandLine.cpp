#include "TCommandLine.h"

#include <algorithm>
#include <charconv>

namespace tavlets::shell {

namespace {

const char* const kWholeSwitches[] = {"/SHOW", "/HIDE", "/F",   "/IC", "/B", "/BA", "/N",  "/S",
                                      "/UP",   "/US",   "/SOL", "/C",  "/T", "/CC", "/CK", "/CI"};

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool IsSwitch(const std::string& arg) {
    for (const char* sw : kWholeSwitches) {
        if (arg == sw) {
            return true;
        }
    }
    return StartsWith(arg, "/delay:") || (StartsWith(arg, "/SM") && WholeNumber(arg.substr(3))) ||
           (StartsWith(arg, "/P") && arg.size() <= 4);
}

std::vector<unsigned> TCommandLine::DelaySeconds() const {
    std::vector<unsigned> delays;
    for (const std::string& arg : args_) {
        if (StartsWith(arg, "/delay:")) {
            const std::optional<int> n = WholeNumber(arg.substr(7));
            delays.push_back(n && *n > 0 ? unsigned(*n) : 0u);
        }
    }
    return delays;
}

bool TCommandLine::HasArg(const std::string& arg) const {
    return std::find(args_.begin(), args_.end(), arg) != args_.end();
}

std::vector<std::string> TCommandLine::SwitchValues(const std::string& sw) const {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] != sw) {
            continue;
        }
        for (std::size_t k = i + 1; k < args_.size() && !IsSwitch(args_[k]); ++k) {
            values.push_back(args_[k]);
        }
        break; // the first occurrence only
    }
    return values;
}

std::vector<std::string> TCommandLine::Files() const {
    std::vector<std::string> files;
    for (std::string value : SwitchValues("/F")) {
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        std::size_t start = 0;
        while (start <= value.size()) {
            const std::size_t end = std::min(value.find(';', start), value.size());
            if (std::string part = Trim(std::string_view(value).substr(start, end - start));
                !part.empty()) {
                files.push_back(std::move(part));
            }
            start = end + 1;
        }
    }
    return files;
}

std::optional<std::string> TCommandLine::ImportConfig() const {
    const std::vector<std::string> values = SwitchValues("/IC");
    if (values.empty()) {
        return std::nullopt;
    }
    // The path is all the text up to the next switch: a name with blanks may
    // arrive as several arguments.
    std::string joined;
    for (const std::string& value : values) {
        joined += (joined.empty() ? "" : " ") + value;
    }
    std::string path = Trim(joined);
    return path.empty() ? std::nullopt : std::optional(path);
}

TSwitchOverrides TCommandLine::Overrides() const {
    TSwitchOverrides o;
    for (const std::string& arg : args_) {
        if (arg == "/B") {
            o.Browse = true;
        } else if (arg == "/BA") {
            o.BrowseAll = true;
        } else if (arg == "/N") {
            o.NetworkMode = true;
        } else if (arg == "/S") {
            o.AutoSync = true;
        } else if (StartsWith(arg, "/SM")) {
            o.Minutes = WholeNumber(arg.substr(3)).value_or(0);
        } else if (arg == "/UP") {
            o.UseSuffix = false;
        } else if (arg == "/US") {
            o.UseSuffix = true;
        } else if (StartsWith(arg, "/P")) {
            o.Prefix = arg.substr(2, 2);
        } else if (arg == "/SOL") {
            o.SolitaryUsage = true;
        } else if (arg == "/C") {
            o.CaseSensitive = 2;
        } else if (arg == "/T") {
            o.UseTray = true;
        } else if (arg == "/CC") {
            o.Execution = 0;
        } else if (arg == "/CK") {
            o.Execution = 1;
        } else if (arg == "/CI") {
            o.Execution = 2;
        }
    }
    return o;
}

std::string TCommandLine::Raw() const {
    // One argument per line: paths may hold spaces, never line breaks that matter.
    std::string raw;
    for (const std::string& arg : args_) {
        raw += arg;
        raw += '\n';
    }
    return raw;
}

TCommandLine TCommandLine::FromRaw(const std::string& raw) {
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t end; (end = raw.find('\n', start)) != std::string::npos; start = end + 1) {
        args.push_back(raw.substr(start, end - start));
    }
    if (start < raw.size()) {
        args.push_back(raw.substr(start));
    }
    return TCommandLine(std::move(args));
}

} // namespace tavlets::shell

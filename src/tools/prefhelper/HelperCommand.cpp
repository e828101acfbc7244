#include "HelperCommand.h"

#include "config/MachineDefaults.h"

#include <charconv>

namespace tavlets::tools {

namespace {

constexpr int kMaxDelay = 24 * 60 * 60;
constexpr std::size_t kMaxParameters = 4096;
constexpr std::size_t kMaxPath = 4096;

bool HasControlCharacter(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return true;
        }
    }
    return false;
}

// A folder by its full path, without "." or ".." steps; the "/" at the end
// taken off.
std::optional<std::string> FullFolderPath(std::string path) {
    if (path.empty() || path.front() != '/' || path.size() > kMaxPath ||
        HasControlCharacter(path)) {
        return std::nullopt;
    }
    const std::string padded = path + "/";
    if (padded.find("/./") != std::string::npos || padded.find("/../") != std::string::npos) {
        return std::nullopt;
    }
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// "/delay:" -> true and the rest in value; case as written by the program.
bool Takes(const std::string& argument, const std::string& prefix, std::string& value) {
    if (argument.size() < prefix.size() || argument.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    value = argument.substr(prefix.size());
    return true;
}

// Decimal digits with an optional leading minus, within [low, high].
std::optional<int> Number(const std::string& text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || text[0] == '+' || value < low ||
        value > high) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<HelperCommand> ParseHelperCommand(const std::vector<std::string>& arguments,
                                                std::string& error) {
    HelperCommand command;
    std::optional<HelperTask> task;
    bool haveDelay = false, haveParameters = false, haveTop = false, haveLeft = false;
    bool haveConfigHome = false;
    auto fail = [&](const std::string& why) {
        error = why;
        return std::nullopt;
    };
    auto setTask = [&](HelperTask t) {
        if (task) {
            return false;
        }
        task = t;
        command.task = t;
        return true;
    };
    for (const std::string& argument : arguments) {
        std::string value;
        if (argument == "/SetStartupShortcut" || argument == "/DelStartupShortcut") {
            if (!setTask(argument == "/SetStartupShortcut" ? HelperTask::SetStartup
                                                           : HelperTask::DelStartup)) {
                return fail("more than one task: " + argument);
            }
        } else if (Takes(argument, "/PrefsLocation:", value)) {
            const auto location = Number(value, 0, 3);
            if (!location) {
                return fail("not a preference location: " + value);
            }
            if (!setTask(HelperTask::PrefsLocation)) {
                return fail("more than one task: " + argument);
            }
            command.location = *location;
        } else if (Takes(argument, "/PrefsDefault:", value)) {
            const auto groups = config::ParseDefaultGroups(value);
            if (!groups) {
                return fail("not a list of settings groups: " + value);
            }
            if (!setTask(HelperTask::PrefsDefault)) {
                return fail("more than one task: " + argument);
            }
            command.groups = *groups;
        } else if (Takes(argument, "/delay:", value)) {
            const auto delay = Number(value, 0, kMaxDelay);
            if (!delay || haveDelay) {
                return fail("bad or repeated delay: " + argument);
            }
            haveDelay = true;
            command.useDelay = true;
            command.delay = *delay;
        } else if (Takes(argument, "/cmdline:", value)) {
            if (haveParameters || value.size() > kMaxParameters) {
                return fail("repeated or too long parameters");
            }
            if (HasControlCharacter(value)) {
                return fail("a control character in the parameters");
            }
            haveParameters = true;
            command.parameters = value;
        } else if (Takes(argument, "/ConfigHome:", value)) {
            const auto folder = FullFolderPath(value);
            if (!folder || haveConfigHome) {
                return fail("bad or repeated settings folder: " + argument);
            }
            haveConfigHome = true;
            command.configHome = *folder;
        } else if ((Takes(argument, "/T", value) && !haveTop) ||
                   (Takes(argument, "/L", value) && !haveLeft)) {
            const auto number = Number(value, -1000000, 1000000);
            if (!number) {
                return fail("not a window position: " + argument);
            }
            (argument[1] == 'T' ? haveTop : haveLeft) = true;
            (argument[1] == 'T' ? command.top : command.left) = *number;
        } else {
            return fail("unknown or repeated argument: " + argument);
        }
    }
    if (!task) {
        return fail("no task given");
    }
    if ((haveDelay || haveParameters) && command.task != HelperTask::SetStartup) {
        return fail("/delay: and /cmdline: belong to /SetStartupShortcut");
    }
    if ((haveTop || haveLeft) && command.task != HelperTask::PrefsLocation) {
        return fail("/T and /L belong to /PrefsLocation");
    }
    if (haveConfigHome && command.task != HelperTask::PrefsDefault) {
        return fail("/ConfigHome: belongs to /PrefsDefault");
    }
    return command;
}

} // namespace tavlets::tools

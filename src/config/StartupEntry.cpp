// Composing and reading the autostart entry.

#include "StartupEntry.h"

#include "ExecLine.h"
#include "KeyFile.h"

#include <filesystem>

namespace tavlets::config {

namespace {

// The one group under which every key of the entry is written and read.
const std::string kGroup = "Desktop Entry";

// Keys shared by the full entry and the hidden one. Exec holds only the quoted program here, and
// StartupEntryText sets Exec again with the whole command line.
KeyFile EntryHead(const std::string& program) {
    KeyFile entry;
    entry.Set(kGroup, "Type", "Application");
    entry.Set(kGroup, "Name", "Tavlets");
    entry.Set(kGroup, "Comment", "Start Tavlets when you log in");
    entry.Set(kGroup, "Exec", QuoteExecArgument(program));
    return entry;
}

} // namespace

std::vector<std::string> StartupArguments(bool useDelay, int delay, const std::string& parameters) {
    std::vector<std::string> arguments = SplitTypedParameters(parameters);
    // A delay of 0 or below adds nothing even when useDelay is set. For example, useDelay true,
    // delay 30 and parameters "/SHOW" give {"/SHOW", "/delay:30"}.
    if (useDelay && delay > 0) {
        arguments.push_back("/delay:" + std::to_string(delay));
    }
    return arguments;
}

std::string StartupArgumentsText(bool useDelay, int delay, const std::string& parameters) {
    std::string text;
    for (const std::string& argument : StartupArguments(useDelay, delay, parameters)) {
        // Arguments are joined with single spaces and are not quoted, so this form is only for
        // showing to the user.
        text += (text.empty() ? "" : " ") + argument;
    }
    return text;
}

std::string StartupEntryText(const std::string& program,
                             const std::vector<std::string>& arguments) {
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    KeyFile entry = EntryHead(program);
    entry.Set(kGroup, "Exec", ExecLine(command));
    // A bare program name has no parent folder, and then no Path key is written.
    const std::string folder = std::filesystem::path(program).parent_path().string();
    if (!folder.empty()) {
        entry.Set(kGroup, "Path", folder);
    }
    entry.Set(kGroup, "Icon", "com.penwright.Tavlets");
    entry.Set(kGroup, "Terminal", "false");
    entry.Set(kGroup, "X-GNOME-Autostart-enabled", "true");
    return entry.Text();
}

std::string HiddenStartupEntryText(const std::string& program) {
    KeyFile entry = EntryHead(program);
    // The hidden entry carries no arguments, and none of the Icon, Terminal or autostart keys.
    entry.Set(kGroup, "Hidden", "true");
    return entry.Text();
}

StartupEntryInfo ReadStartupEntry(const std::string& text) {
    const KeyFile entry(text);
    StartupEntryInfo info;
    const auto exec = entry.Get(kGroup, "Exec");
    // If Exec is missing or SplitExecLine cannot split it, valid stays false and command stays
    // empty.
    const auto command = exec ? SplitExecLine(*exec) : std::nullopt;
    if (command) {
        info.valid = true;
        info.command = *command;
    }
    // hidden is worked out apart from valid, so an entry can be hidden and invalid at once. Either
    // key alone switches it on.
    info.hidden = entry.Get(kGroup, "Hidden").value_or("") == "true" ||
                  entry.Get(kGroup, "X-GNOME-Autostart-enabled").value_or("") == "false";
    return info;
}

} // namespace tavlets::config

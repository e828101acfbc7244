#pragma once
// The entry that starts the program when the user logs in: an XDG autostart
// desktop entry "Tavlets 3.desktop" in the user's autostart folder or in the
// one for all users. It runs the program with the user's startup parameters
// and the start delay; the program itself waits for "/delay:".

#include <string>
#include <vector>

namespace tavlets::config {

inline const std::string kStartupEntryName = "Tavlets 3.desktop";

// The arguments of the entry: the typed parameters, then "/delay:" and the
// seconds when the delay is in use and above 0.
std::vector<std::string> StartupArguments(bool useDelay, int delay, const std::string& parameters);
// The same as one line, as a user reads it ("/SHOW /delay:30").
std::string StartupArgumentsText(bool useDelay, int delay, const std::string& parameters);

// The entry that starts program (a full path) with arguments, in its folder.
std::string StartupEntryText(const std::string& program, const std::vector<std::string>& arguments);
// An entry that keeps the one for all users from starting the program for this
// user (a user's entry of the same name takes its place; "Hidden" removes it).
std::string HiddenStartupEntryText(const std::string& program);

struct StartupEntryInfo {
    bool valid = false;               // a desktop entry with a usable Exec value
    bool hidden = false;              // "Hidden=true" or an autostart switched off
    std::vector<std::string> command; // the program and its arguments
};
StartupEntryInfo ReadStartupEntry(const std::string& text);

} // namespace tavlets::config

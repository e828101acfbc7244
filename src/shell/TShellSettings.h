#pragma once
// The settings of the program's shell: tray icon, hot keys and how the main
// window shows and hides. Named after their stored value names.

#include <string>

namespace tavlets::shell {

struct TShellSettings {
    bool UseTray = true;          // "Use Tray"
    bool CloseHides = true;       // "Close Hides"
    std::string HotKey = "Alt+`"; // "HotKey": suspend and resume; "None" or empty = none
    int ProgHotKey = 1;           // "Prog HotKey": activation key choice 0..6
    bool StayOnTop = false;       // "Stay On Top"
    bool ShowEditor = false;      // "Show Editor"
};

} // namespace tavlets::shell

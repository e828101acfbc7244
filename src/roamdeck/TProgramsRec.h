#pragma once
// One program of the menu, as its folder's PortableApp.ini describes it.
// Texts are UTF-8.

#include <string>

namespace tavlets::roamdeck {

// The menu keeps at most this many programs; further ones are left out.
inline constexpr int kMaxPrograms = 50;

struct TProgramsRec {
    int number = 0;          // from 1, in the order the folders were found
    std::string exe;         // "Exe" as the file gives it
    std::string name;        // "Name"
    std::string description; // "Description"
    std::string folder;      // the program's folder, ending in "/"
    bool autoRun = false;    // "AutoRun"
    std::string program;     // the file that "Exe" names here (see ProgramFile)

    std::string IniPath() const { return folder + "PortableApp.ini"; }
};

} // namespace tavlets::roamdeck

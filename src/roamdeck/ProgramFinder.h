#pragma once
// Finds the programs of a drive: every folder directly below the programs
// folder that holds a PortableApp.ini naming a program file that is there.

#include "TProgramsRec.h"

#include <string>
#include <vector>

namespace tavlets::roamdeck {

// The file an "Exe" value names in a program folder: "Exe" is relative to the
// folder, "\" counts as "/", and it may not lead out of the folder (an
// absolute path or ".." names nothing). "Name.exe" is first looked for as
// "Name", as the program is called here, then as written. Empty when no such
// file is there.
std::string ProgramFile(const std::string& folder, const std::string& exe);

struct FoundPrograms {
    std::vector<TProgramsRec> programs; // in menu order: by name, then folder
    std::vector<std::string> notes;     // folders left out or read in part, and why
};

// appsFolder ends in "/". Folders are taken in the order of their names
// (hidden ones and links to folders are left out) and numbered in that order;
// at most kMaxPrograms programs are kept.
FoundPrograms GetPrograms(const std::string& appsFolder);

// The menu's order: by name + folder, ignoring case.
void SortForMenu(std::vector<TProgramsRec>& programs);

} // namespace tavlets::roamdeck

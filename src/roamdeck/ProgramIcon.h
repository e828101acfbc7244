#pragma once
// The picture of a program in the menu: a desktop entry's Icon; for a
// program file, a picture beside it named after it (".png", ".svg", ".ico",
// ".xpm") or the drive's usual "App/AppInfo/appicon" one; else the theme's
// picture for programs, else a square with the name's first letter.

#include "LaunchCommand.h"
#include "TProgramsRec.h"

#include <QIcon>

namespace tavlets::roamdeck {

QIcon ProgramIcon(const TProgramsRec& program);

// The menu's own picture (window and tray).
QIcon RoamdeckIcon();

} // namespace tavlets::roamdeck

#pragma once
// tavletctl import and export: tavlets from and to text files and other
// tavlet files.

#include "Command.h"

#include <vector>

namespace tavletctl {

std::vector<Command> ImportExportCommands();

} // namespace tavletctl

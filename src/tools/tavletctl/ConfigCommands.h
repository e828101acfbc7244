#pragma once

#include "Command.h"

namespace tavletctl {

// "config get|set|list": the program's settings, read and changed in the
// store the program uses, without the user interface.
std::vector<Command> ConfigCommands();

} // namespace tavletctl

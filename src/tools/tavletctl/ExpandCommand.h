#pragma once

#include "Command.h"

namespace tavletctl {

// "expand": types a text against a tavlet file with the engine and shows what
// would be erased and played, without a desktop.
std::vector<Command> ExpandCommands();

} // namespace tavletctl

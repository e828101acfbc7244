#pragma once
// The question at the program's start whether tavlet files should open with
// the program: asked while "Prompt Associate" is on, the preferences live in
// the user's registry hive (not in files beside the program, which may be on
// a removable drive) and the files are not associated.

#include "config/ConfigTypes.h"

#include <functional>
#include <string>

namespace tavlets::config {
class TConfigManager;
}

namespace tavlets::ui {

inline const char* const kAssociationQuestion =
    "Some files may not be associated with Tavlets. It is recommended that .TVX files be "
    "associated with Tavlets to ensure full functionality.\r\n\r\nWould you like to associate "
    "these files with Tavlets now?";

// Whether the association is the program's business: not while the
// preferences live beside the program (files, or a portable drive).
bool AssociationsApply(config::TPrefLocation location);

// Shows the question with a "do not ask me again" box (in and out: its state);
// true for Yes.
using AskWithDontAskAgain =
    std::function<bool(const std::string& message, const std::string& caption, bool& dontAsk)>;

// Asks when the question is due; Yes associates the files. After asking,
// "Prompt Associate" is the opposite of the box and the dialogs' group is
// saved. True when it asked.
bool AskAssociationAtStart(config::TConfigManager& config, const AskWithDontAskAgain& ask);

} // namespace tavlets::ui

#pragma once
// The core's message box as a Qt message box, for every program that answers
// the core's questions (the main program, the wizard, the tools). The caller
// makes the box, with its parent and window flags; this sets it up, shows it
// and reads the answer.

#include "common/UserPrompt.h"

#include <string>

class QMessageBox;

namespace tavlets::shell {

// Shows box with the caption, text, icon and buttons asked for and waits for
// the answer. A box closed without one answers Ok when it has only OK, No when
// it has Yes and No alone, and Cancel otherwise.
PromptAnswer AskInMessageBox(QMessageBox& box, const std::string& caption, const std::string& text,
                             PromptButtons buttons, PromptIcon icon);

} // namespace tavlets::shell

#pragma once
// Splits an expanded replacement text into the steps of a keyboard playback.
// Command names match exactly and case-sensitively where they start; anything
// that is not a complete command is ordinary text, angle brackets included.

#include "PlaybackStep.h"

#include <string_view>
#include <vector>

namespace tavlets::engine {

// Virtual-key code of the key names a key wait accepts (lower case), 0 for
// "any key"; -1 for a name that is not one of them.
int WaitKeyCode(std::string_view lowerName);

// The steps of text, in order. A failing command ends the list with a
// PlaybackFailure after the steps before it.
std::vector<PlaybackStep> ParseKeyCommands(std::string_view text);

// Clipboard playback: every "<TAB>" becomes a tab; other commands stay text.
std::string ReplaceTabCommands(std::string_view text);

} // namespace tavlets::engine

#pragma once
// The erase step after a match: wait until the user has let go of the
// modifier keys, then take the typed abbreviation back with backspaces.

#include "TEngineServices.h"
#include "TEngineSettings.h"
#include "common/TMemRec.h"

namespace tavlets::engine {

// Polls until none of Shift, Ctrl, Alt and the two Windows keys is down, with
// the shared ProcessKey at 0 meanwhile. No messages are processed.
void WaitForModifierRelease(TEngineServices& services);

// How many backspaces take the typed abbreviation back: the suffix key or the
// prefix keys, the suffix letter of a Replace-Word form, and the name.
int EraseCount(const TMemRec& rec, bool suffixFormUsed, const TEngineSettings& settings);

// Whether the typed text stays ("No Remove", globally or for this tavlet).
bool KeepsTypedText(const TMemRec& rec, const TEngineSettings& settings);

// Sends the backspaces with their delays; the shared InUse is 1 meanwhile and
// 0 afterwards, also when an error ends the step.
void EraseTyped(const TMemRec& rec, bool suffixFormUsed, const TEngineSettings& settings,
                TEngineServices& services);

} // namespace tavlets::engine

#pragma once
// What the program does around the engine's matching: the playback itself,
// the tray picture while it runs, and the hint window. The main window
// implements it; tests and the command-line tool record the calls.

#include "CheckTypedRecord.h"
#include "TPreparedTavlet.h"

#include <cstdint>

namespace tavlets::engine {

class TIntakeHost {
public:
    virtual ~TIntakeHost() = default;

    // Plays tavlet.CurReplacement back (by keyboard or clipboard).
    virtual void ExecuteTavlet(const TPreparedTavlet& tavlet) = 0;
    // Types the suffix key again: Enter (lastTrigger 1) with keyDelay, else
    // the character lastTrigger by keyboard without delay.
    virtual void RetypeSuffix(std::uint8_t lastTrigger, std::uint32_t keyDelay) = 0;

    // A playback starts or has ended ("running" tray picture, tray clicks abort).
    virtual void PlaybackRunning(bool /*running*/) {}

    virtual void ShowHint(const THint& /*hint*/) {}
    virtual void CloseHint() {}
    // No hints while the find dialog is open.
    virtual bool FindDialogOpen() { return false; }
};

} // namespace tavlets::engine

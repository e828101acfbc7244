#pragma once
// Keystroke intake: the characters the keyboard hook reports, turned into the
// typed buffer and, under the activation rules, into the finding that a tavlet
// was just completed. On a match it waits for the modifiers to be released,
// erases the abbreviation, prepares the replacement and has the host play it.

#include "TEngineServices.h"
#include "TEngineSettings.h"
#include "TIntakeHost.h"
#include "TTavletFinder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlets::engine {

class TKeyIntake {
public:
    TKeyIntake(const TEngineSettings& settings, TTavletFinder& finder, TEngineServices& services,
               TIntakeHost& host)
        : settings_(settings), finder_(finder), services_(services), host_(host) {}

    // The handler of one reported character c; reset is the message's reset
    // flag. Errors end up in the call trail, never in the caller.
    void IncomingTVKey(std::uint8_t c, bool reset = false);

    // After a tavlet was saved in the editor, and the like.
    void ClearTypedBuffer() { TypedBuffer.clear(); }

    std::string TypedBuffer;
    std::uint8_t LastTrigger = 0; // 1 Enter, 32 space, or a punctuation character
    bool SuffixFormUsed = false;
    int SuffixFormIndex = -1;
    bool CaseAdjust = false;
    bool CaseUpper = false;

    // The last match made ready for playback (CurReplacement, CurRich, ...).
    const TPreparedTavlet& LastPrepared() const { return prepared_; }

    // The most characters the buffer keeps.
    std::size_t BufferLimit() const;

private:
    void Handle(std::uint8_t c, bool reset);
    void Expand(const TFoundTavlet& found);
    // The characters reported while a playback still ran, in order.
    void HandleDeferred();

    struct Reported {
        std::uint8_t c;
        bool reset;
    };

    const TEngineSettings& settings_;
    TTavletFinder& finder_;
    TEngineServices& services_;
    TIntakeHost& host_;
    TPreparedTavlet prepared_;
    // A match is being erased and played: its waits hand in characters.
    bool playing_ = false;
    std::vector<Reported> deferred_;
};

} // namespace tavlets::engine

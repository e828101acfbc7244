/*
 * Turns each character the keyboard hook reports into edits of the typed buffer. When a trigger
 * key (Enter, space, or punctuation in suffix mode) completes a word, it asks the finder for a
 * tavlet and expands it. IncomingTVKey routes to Handle, which updates the buffer and then either
 * shows a hint or calls Expand; Expand erases the abbreviation, prepares the replacement and has
 * the host play it. Characters that arrive through the waits of a running playback are queued in
 * deferred_ and handled in order once it ends. The hook's InUse and Suspended flags gate all
 * handling.
 */
#include "TKeyIntake.h"

#include "EraseTyped.h"
#include "PrepareReplacement.h"
#include "common/CallTrail.h"

#include <exception>

namespace tavlets::engine {

using platform::LoadFlag;
using platform::StoreFlag;

// Suffix mode keeps 33 characters. Prefix mode keeps 32 plus the prefix keys, so with "//" a
// 32-character abbreviation still fits (34 in all).
std::size_t TKeyIntake::BufferLimit() const {
    return settings_.UseSuffix ? 33 : settings_.PrefixKeys().size() + 32;
}

void TKeyIntake::IncomingTVKey(std::uint8_t c, bool reset) {
    if (playing_) {
        // Reached through a wait of the running playback. While InUse is set
        // the character is the user's typing into the playback and counts
        // for nothing. Once the hook has seen the playback's end key it
        // clears InUse: the character was typed after the playback and is
        // handled after it, so that clearing the buffer at the end of the
        // playback does not lose it, nor does it start a playback inside
        // this one.
        platform::TSharedHookData& hook = services_.hook.Data();
        if (LoadFlag(hook.InUse) == 0 && LoadFlag(hook.Suspended) == 0) {
            deferred_.push_back({c, reset});
        }
        return;
    }
    {
        TrailBracket trail("TMainWin.IncomingTVKey");
        try {
            Handle(c, reset);
        } catch (const std::exception& e) {
            trail.Caught(e.what());
        }
    }
    // Characters queued during a playback that this character started are handled now that
    // playing_ has dropped.
    HandleDeferred();
}

void TKeyIntake::HandleDeferred() {
    // Taken front first, so characters are handled in the order they were reported; one deferred
    // during these expansions joins the back and is handled in this same loop.
    while (!deferred_.empty() && !playing_) {
        const Reported next = deferred_.front();
        deferred_.erase(deferred_.begin());
        TrailBracket trail("TMainWin.IncomingTVKey");
        try {
            Handle(next.c, next.reset);
        } catch (const std::exception& e) {
            trail.Caught(e.what());
        }
    }
}

void TKeyIntake::Handle(std::uint8_t c, bool reset) {
    platform::TSharedHookData& hook = services_.hook.Data();
    // A playback is in progress or the hook is suspended: the character belongs neither to the
    // buffer nor to a match.
    if (LoadFlag(hook.InUse) == 1 || LoadFlag(hook.Suspended) == 1) {
        return;
    }
    host_.CloseHint();
    // Without the dead-key patch, the hook's dead-key memory is cleared on every character.
    if (!settings_.DeadKeyPatch1) {
        StoreFlag(hook.LastDead, 0);
    }
    // A reset, or a control character other than Backspace (8) and Enter (13), breaks the word:
    // Tab (9) or Escape (27) empties the buffer and clears InUse.
    if (reset || (c < 32 && c != 8 && c != 13)) {
        TypedBuffer.clear();
        StoreFlag(hook.InUse, 0);
        return;
    }

    const bool punctuation = settings_.PunctuationChars.Contains(c);
    const bool invalid = settings_.InvalidChars.Contains(c);
    bool trigger = false;
    if (c == 8) {
        if (!TypedBuffer.empty()) {
            TypedBuffer.pop_back();
        }
    } else if (c == 13) {
        LastTrigger = 1;
        trigger = true;
    } else {
        // Punctuation is kept even when it is also listed as invalid; other invalid characters are
        // left out. At the limit the oldest character is dropped.
        if (punctuation || !invalid) {
            if (TypedBuffer.size() >= BufferLimit()) {
                TypedBuffer.erase(0, 1);
            }
            TypedBuffer.push_back(char(c));
        }
        if (c == 32) {
            LastTrigger = 32;
            trigger = true;
        } else if (punctuation) {
            LastTrigger = c;
            // Punctuation always records LastTrigger, but it fires only in suffix mode with the
            // Punctuation setting on.
            trigger = settings_.UseSuffix && settings_.Punctuation;
        }
    }

    // Suffix mode without a trigger: an invalid character starts a new word, and a hint is looked
    // up for the buffer so far.
    if (settings_.UseSuffix && !trigger) {
        if (invalid) {
            TypedBuffer.clear();
        }
        if (settings_.UseHint && !host_.FindDialogOpen()) {
            TScopeTest scope(services_.window);
            if (auto hint = finder_.CheckTyped(TypedBuffer, settings_, scope)) {
                host_.ShowHint(*hint);
            }
        }
        return;
    }

    // In solitary prefix mode with empty prefix keys, an invalid character drops what was typed
    // before it.
    if (!settings_.UseSuffix && settings_.SolitaryUsage && settings_.PrefixKeys().empty() &&
        invalid) {
        TypedBuffer.clear();
    }
    SuffixFormUsed = false;
    CaseAdjust = false;
    CaseUpper = false;
    TScopeTest scope(services_.window);
    const TFoundTavlet found =
        finder_.FindTavlet(TypedBuffer, trigger, LastTrigger, settings_, scope);
    // A stopped search empties the buffer whether or not a tavlet was found.
    if (found.stopped) {
        TypedBuffer.clear();
    }
    if (!found.Found()) {
        // An unmatched Enter ends the line, so the buffer starts afresh.
        if (c == 13) {
            TypedBuffer.clear();
        }
        return;
    }
    Expand(found);
}

void TKeyIntake::Expand(const TFoundTavlet& found) {
    // A copy: the table may change while messages are processed below.
    const TMemRec rec = *found.rec;
    SuffixFormUsed = found.match.suffixFormUsed;
    SuffixFormIndex = found.match.suffixFormIndex;

    // playing_ is set while erasing and playing, and it is cleared on every exit, exceptions
    // included.
    struct Playing {
        bool& flag;
        explicit Playing(bool& f) : flag(f) { flag = true; }
        ~Playing() { flag = false; }
    } playing(playing_);
    WaitForModifierRelease(services_);
    EraseTyped(rec, SuffixFormUsed, settings_, services_);
    prepared_ = PrepareReplacement(rec, found.match, *found.query, settings_);
    prepared_.File = found.file;
    prepared_.Index = found.index;
    CaseAdjust = prepared_.CaseAdjust;
    CaseUpper = prepared_.CaseUpper;

    // InUse marks the playback for the hook, which clears it on seeing the end key; IncomingTVKey
    // drops the characters reported before that.
    StoreFlag(services_.hook.Data().InUse, 1);
    services_.clock.Sleep(0);
    host_.PlaybackRunning(true);
    try {
        host_.ExecuteTavlet(prepared_);
    } catch (...) {
        host_.PlaybackRunning(false);
        TypedBuffer.clear();
        throw;
    }
    host_.PlaybackRunning(false);
    TypedBuffer.clear();

    // Retypes the trigger key that the match used up: Enter for LastTrigger 1, otherwise that
    // character.
    if (settings_.UseSuffix && settings_.Retype) {
        host_.RetypeSuffix(LastTrigger, prepared_.KeyDelay);
    }
}

} // namespace tavlets::engine

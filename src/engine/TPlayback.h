#pragma once
// Plays a replacement into the focused window, by keystrokes or through the
// clipboard, with the configured delays. Every wait keeps processing the
// program's messages, which is how an abort or a key for a key wait reaches a
// running playback (Abort, KeyForWait).

#include "PlaybackStep.h"
#include "TFormatSettings.h"
#include "TPlaybackSettings.h"
#include "TPreparedTavlet.h"

#include "common/TDateTime.h"
#include "common/UserPrompt.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/ForegroundWindow.h"
#include "platform/KeySender.h"
#include "platform/SharedHookMemory.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavlets::engine {

class TPlayback {
public:
    // Expands the date and time commands of a replacement (rich: an RTF document).
    using FieldExpander = std::function<std::string(std::string_view text, bool rich)>;

    // window: the window in front, whose class chooses the paste keystroke
    // (none: Ctrl+V).
    TPlayback(platform::KeySender& keys, platform::Clock& clock, platform::Clipboard& clipboard,
              platform::SharedHookMemory& hook, UserPrompt& prompt,
              const TPlaybackSettings& settings, FieldExpander expandFields,
              platform::ForegroundWindow* window = nullptr);

    // After the paste keystroke the playback waits until the target has
    // fetched the text (where the clipboard can tell), at most this long
    // (milliseconds): a key sent sooner may reach the target before the text.
    static constexpr std::uint32_t PasteFetchLimitMs = 1000;
    // ... and until no further fetch has come for this long (milliseconds).
    static constexpr std::uint32_t PasteSettleMs = 50;

    // Expands date and time commands with the locale's formats, at the time now() gives.
    static FieldExpander DateTimeExpander(TFormatSettings formats,
                                          std::function<TDateTime()> now = &tavlets::Now);

    // Plays a matched tavlet that the intake prepared.
    void Play(const TPreparedTavlet& tavlet) {
        ExecuteTavlet(tavlet.CurReplacement, tavlet.CurRich, tavlet.UseClipboard, tavlet.KeyDelay);
    }
    // Types the suffix key again: Enter (lastTrigger 1) with the tavlet's own
    // delay, else the character by keyboard without delay.
    void RetypeSuffix(std::uint8_t lastTrigger, std::uint32_t keyDelay);

    // Chooses the method and the keystroke delay and plays text.
    void ExecuteTavlet(std::string_view text, bool rich, bool useClipboard, std::uint32_t keyDelay);

    // Plays text with keystroke delay d (microseconds). Always ends with the
    // playback-end key. An error inside (a bad "<IMSD:") ends the playback and
    // is raised after the end key was sent.
    void DoTextType(std::string_view text, bool useClipboard, bool rich, std::uint32_t d);

    // The primitives, as the rest of the engine uses them.
    void Delay(std::uint32_t microseconds);
    void PressKey(platform::VirtualKey key, std::uint32_t d);
    void ReleaseModifiers(std::uint32_t d);
    void TypeAltCode(std::string_view keys, std::uint32_t d);
    void TypeAltDecimal(std::string_view digits, std::uint32_t d);

    // Message handlers: stop the playback; a key came during a key wait.
    void Abort() { abortPlayback_ = true; }
    void KeyForWait(platform::VirtualKey key) { waitKeyCode_ = key; }
    bool Aborted() const { return abortPlayback_; }

private:
    struct Held {
        bool shift = false, ctrl = false, alt = false;
    };

    void PlayByClipboard(std::string text, bool rich, std::uint32_t d);
    void WaitForFetch(std::uint32_t before);
    void PlayByKeyboard(std::string_view text, std::uint32_t d);
    // False when the rest of the text is not to be played.
    bool PlayStep(const PlaybackStep& step, std::uint32_t d);
    void TypeChar(char c, std::uint32_t d);
    bool WaitForKey(const WaitForKeyPress& wait);
    void HoldDown(platform::VirtualKey key, bool& held);
    void ModifierDelay();
    void AfterKeyUp(std::uint32_t d);
    void SendEndKey(std::uint32_t d);

    platform::KeySender& keys_;
    platform::Clock& clock_;
    platform::Clipboard& clipboard_;
    platform::SharedHookMemory& hook_;
    UserPrompt& prompt_;
    const TPlaybackSettings& settings_;
    FieldExpander expandFields_;
    platform::ForegroundWindow* window_;

    Held held_;
    bool abortPlayback_ = false;
    platform::VirtualKey waitKeyCode_ = 0;
};

} // namespace tavlets::engine

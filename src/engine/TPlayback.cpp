/*
 * Plays a prepared replacement into the foreground window, either by pasting it through the
 * clipboard or by typing it key by key. ExecuteTavlet picks the method and the per-key delay from
 * the playback settings and calls DoTextType. DoTextType expands date and time fields, plays the
 * text and sends the playback end key, also on failure. Keyboard playback parses the text into
 * steps and plays them in order; held_ tracks which of Shift, Ctrl and Alt are down so that
 * ReleaseModifiers lets them go. Delay flushes the batched keys before each wait.
 */
#include "TPlayback.h"

#include "DateTimeFields.h"
#include "KeyCommandParser.h"
#include "PasteKeystroke.h"

#include "common/RtfReader.h"
#include "platform/TSharedHookData.h"
#include "platform/VirtualKey.h"

#include <algorithm>
#include <stdexcept>

namespace tavlets::engine {

namespace vk = platform::vk;
using platform::VirtualKey;

namespace {

constexpr const char* kClipboardLockedText =
    "Tavlets could not paste the text using the clipboard\r\n"
    "because another program currently has the clipboard locked.\r\n"
    "Please try again in a moment or close the program that is \r\n"
    "using the clipboard.";
constexpr const char* kClipboardErrorCaption = "Tavlets DoTextType Error";
// Retries after the first attempt: six tries in all, ClipboardDelay apart.
constexpr int kClipboardRetries = 5;

// ModifierDelay runs after these keys in PressKey.
bool IsNavigationKey(VirtualKey key) {
    switch (key) {
    case vk::Down:
    case vk::Left:
    case vk::Right:
    case vk::Up:
    case vk::Back:
    case vk::Delete:
    case vk::End:
    case vk::Return:
    case vk::Escape:
    case vk::Home:
    case vk::Insert:
    case vk::Next:
    case vk::Prior:
    case vk::Tab:
        return true;
    default:
        return false;
    }
}

// The key of a character of an Alt-code sequence; 0 for one that has none.
VirtualKey AltSequenceKey(char c) {
    if (c == '+') {
        return vk::Add;
    }
    if (c >= '0' && c <= '9') {
        // Digits map to the number-pad keys that Alt codes use, and hex letters of either case map
        // to the letter keys: '7' gives Numpad7, 'c' gives KeyC.
        return VirtualKey(vk::Numpad0 + (c - '0'));
    }
    if (c >= 'A' && c <= 'F') {
        return VirtualKey(vk::KeyA + (c - 'A'));
    }
    if (c >= 'a' && c <= 'f') {
        return VirtualKey(vk::KeyA + (c - 'a'));
    }
    return 0;
}

} // namespace

TPlayback::TPlayback(platform::KeySender& keys, platform::Clock& clock,
                     platform::Clipboard& clipboard, platform::SharedHookMemory& hook,
                     UserPrompt& prompt, const TPlaybackSettings& settings,
                     FieldExpander expandFields, platform::ForegroundWindow* window)
    : keys_(keys), clock_(clock), clipboard_(clipboard), hook_(hook), prompt_(prompt),
      settings_(settings), expandFields_(std::move(expandFields)), window_(window) {}

TPlayback::FieldExpander TPlayback::DateTimeExpander(TFormatSettings formats,
                                                     std::function<TDateTime()> now) {
    // The formats and clock are captured in the expander, and now() is called at each playback, so
    // each expansion reads the time of that moment.
    return [formats = std::move(formats), now = std::move(now)](std::string_view text, bool rich) {
        return rich ? ExpandDateTimeFieldsRtf(text, now(), formats)
                    : ExpandDateTimeFields(text, now(), formats);
    };
}

void TPlayback::RetypeSuffix(std::uint8_t lastTrigger, std::uint32_t keyDelay) {
    // 1 marks Enter, pressed with the key delay; any other value is typed as that character with
    // no delay.
    if (lastTrigger == 1) {
        PressKey(vk::Return, keyDelay);
    } else {
        DoTextType(std::string(1, static_cast<char>(lastTrigger)), false, false, 0);
    }
}

void TPlayback::ExecuteTavlet(std::string_view text, bool rich, bool useClipboard,
                              std::uint32_t keyDelay) {
    // Execution 0 always pastes, 2 pastes only for records flagged for the clipboard, and other
    // values type. TextMethod 1 takes the global TextDelay, 2 the record's KeyDelay, and any other
    // value no delay.
    const bool clipboard = settings_.Execution == 0 || (settings_.Execution == 2 && useClipboard);
    std::uint32_t d = 0;
    if (settings_.TextMethod == 1) {
        d = settings_.TextDelay;
    } else if (settings_.TextMethod == 2) {
        d = keyDelay;
    }
    // Cleared for each playback, so an abort of an earlier one does not end this one.
    abortPlayback_ = false;
    DoTextType(text, clipboard, rich, d);
}

void TPlayback::DoTextType(std::string_view text, bool useClipboard, bool rich, std::uint32_t d) {
    // The keys go out together, up to the next wait and at the end.
    platform::KeyBatch batch(keys_);
    // A modifier the user still holds is released after the first key.
    static constexpr VirtualKey modifiers[] = {vk::Shift, vk::Control, vk::Menu};
    // The bits follow the order of modifiers: 1 Shift, 2 Control, 4 Alt; 5 means Shift and Alt.
    const std::uint32_t down = keys_.KeysDownLogical(modifiers);
    held_.shift = (down & 1) != 0;
    held_.ctrl = (down & 2) != 0;
    held_.alt = (down & 4) != 0;
    try {
        std::string expanded = expandFields_ ? expandFields_(text, rich) : std::string(text);
        // Rich text always goes through the clipboard; plain text follows the chosen method.
        if (useClipboard || rich) {
            PlayByClipboard(std::move(expanded), rich, d);
        } else {
            PlayByKeyboard(expanded, d);
        }
    } catch (...) {
        // The end key goes out on failure too, so the hook still sees the playback end; the error
        // is then passed on.
        SendEndKey(d);
        throw;
    }
    SendEndKey(d);
}

void TPlayback::PlayByClipboard(std::string text, bool rich, std::uint32_t d) {
    const PasteKeystroke paste = PasteKeystrokeFor(window_ ? window_->ClassName() : std::string());
    bool placed = false;
    std::string plain;
    if (rich) {
        // "<TAB>" becomes a tab in the visible text only. plain is the visible text, placed on the
        // clipboard alongside the RTF.
        text = RtfReplaceAll(text, "<TAB>", "\t", false);
        plain = RtfPlainText(text);
    } else {
        text = ReplaceTabCommands(text);
        plain = text;
    }
    for (int attempt = 0; attempt <= kClipboardRetries && !placed; ++attempt) {
        if (attempt > 0) {
            clock_.Sleep(settings_.ClipboardDelay);
        }
        placed = rich ? clipboard_.SetRichText(text, plain) : clipboard_.SetText(text);
    }
    if (placed && paste.Primary) {
        // Where the keystroke pastes the primary selection; the text stays on
        // the clipboard all the same.
        clipboard_.SetPrimary(plain);
    }
    if (!placed) {
        prompt_.ShowError(kClipboardErrorCaption, kClipboardLockedText);
        return;
    }
    // Give the clipboard's new owner time to announce it, keeping the program alive.
    keys_.Flush();
    const std::uint32_t start = clock_.TickCount();
    do {
        clock_.ProcessMessages();
        if (clock_.TickCount() - start >= settings_.ClipboardDelay) {
            break;
        }
        clock_.Sleep(10);
    } while (clock_.TickCount() - start < settings_.ClipboardDelay);
    clock_.Sleep(0);

    // The fetch count from before the paste keystroke; when it cannot be read, the fetch wait is
    // skipped.
    const std::optional<std::uint32_t> fetches = clipboard_.Fetches();
    // Modifiers go down in order, the key is pressed and released, and the modifiers come up in
    // reverse; for Ctrl+V: Control down, V down, V up, Control up.
    for (VirtualKey modifier : paste.Modifiers) {
        keys_.SendKey(modifier, false);
    }
    keys_.SendKey(paste.Key, false);
    if (d > 0) {
        Delay(d);
    }
    keys_.SendKey(paste.Key, true);
    for (auto it = paste.Modifiers.rbegin(); it != paste.Modifiers.rend(); ++it) {
        keys_.SendKey(*it, true);
    }
    AfterKeyUp(d);
    if (fetches) {
        WaitForFetch(*fetches);
    }
    // A paste clears InUse itself, before the end key goes out.
    platform::StoreFlag(hook_.Data().InUse, 0);
}

void TPlayback::WaitForFetch(std::uint32_t before) {
    // Targets fetch the text when they handle the keystroke, and a key that
    // follows (the end key, the retyped suffix key) is taken before a fetch
    // still under way: GTK puts a space typed after Ctrl+V before the text.
    keys_.Flush();
    const std::uint32_t start = clock_.TickCount();
    const auto within = [&] { return clock_.TickCount() - start < PasteFetchLimitMs; };
    std::uint32_t seen = before;
    // First phase: polls every millisecond until the fetch count changes or PasteFetchLimitMs
    // passes; a count that cannot be read counts as unchanged.
    while ((seen = clipboard_.Fetches().value_or(before)) == before && within()) {
        clock_.Delay(1000, true);
    }
    // A target that cannot use the format it got asks again for another one
    // (GTK takes UTF8_STRING after text/plain): the paste is done once the
    // requests have stopped for a moment.
    std::uint32_t quietSince = clock_.TickCount();
    // Second phase, skipped if no fetch came: each new fetch restarts the quiet time, and the wait
    // ends after PasteSettleMs without one or at the overall limit.
    while (seen != before && clock_.TickCount() - quietSince < PasteSettleMs && within()) {
        clock_.Delay(1000, true);
        if (const std::uint32_t now = clipboard_.Fetches().value_or(seen); now != seen) {
            seen = now;
            quietSince = clock_.TickCount();
        }
    }
}

void TPlayback::PlayByKeyboard(std::string_view text, std::uint32_t d) {
    const std::vector<PlaybackStep> steps = ParseKeyCommands(text);
    // Gathers all layout characters first, so PrepareText can ready their keys before the first
    // key goes out.
    std::string
        typed; // the characters the layout is asked for, so missing ones can be bound at once
    for (const PlaybackStep& step : steps) {
        if (const auto* c = std::get_if<LayoutChar>(&step)) {
            typed.push_back(c->c);
        }
    }
    keys_.PrepareText(typed);
    keys_.Flush();
    clock_.Sleep(0);
    for (const PlaybackStep& step : steps) {
        // Stops at an abort, or when a step returns false, that is, a key wait that ended without
        // its key.
        if (abortPlayback_) {
            break;
        }
        if (!PlayStep(step, d)) {
            break;
        }
        // Between steps comes either the key delay or at least one round of message processing.
        if (d > 0 && settings_.DelayAfterKeyUp) {
            Delay(d);
        } else {
            clock_.ProcessMessages();
        }
    }
}

bool TPlayback::PlayStep(const PlaybackStep& step, std::uint32_t d) {
    if (const auto* key = std::get_if<PressSpecialKey>(&step)) {
        PressKey(key->vk, d);
        ReleaseModifiers(d);
    } else if (const auto* modifier = std::get_if<HoldModifier>(&step)) {
        // Any modifier other than Shift and Control counts as Alt; it stays down until the next
        // special key or character releases it.
        bool& held = modifier->vk == vk::Shift     ? held_.shift
                     : modifier->vk == vk::Control ? held_.ctrl
                                                   : held_.alt;
        keys_.SendKey(modifier->vk, false);
        held = true;
        ModifierDelay();
    } else if (const auto* win = std::get_if<PressWindowsKey>(&step)) {
        // Unlike after a special key, held modifiers stay down after it.
        PressKey(win->vk, d);
    } else if (const auto* alt = std::get_if<AltKeypadKeys>(&step)) {
        TypeAltCode(alt->keys, d);
    } else if (const auto* wait = std::get_if<WaitMilliseconds>(&step)) {
        // In pieces a 32-bit count of microseconds can hold: "<IMSD:" takes
        // milliseconds up to 2^32 - 1.
        for (std::uint64_t left = std::uint64_t(wait->ms) * 1000; left > 0;) {
            const auto piece =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 1000000000));
            Delay(piece);
            left -= piece;
        }
    } else if (const auto* keyWait = std::get_if<WaitForKeyPress>(&step)) {
        return WaitForKey(*keyWait);
    } else if (std::holds_alternative<PressEnter>(step)) {
        keys_.SendKey(vk::Return, false);
        if (d > 0) {
            Delay(d);
        }
        keys_.SendKey(vk::Return, true);
        AfterKeyUp(d);
        // When delays are on, a further millisecond follows the released Enter.
        if (d > 0) {
            Delay(1000);
        }
    } else if (const auto* high = std::get_if<AltDecimalChar>(&step)) {
        // Typed as Alt with "0" and the decimal value on the number pad: 233 becomes "0233".
        TypeAltDecimal("0" + std::to_string(high->c), d);
    } else if (const auto* plain = std::get_if<LayoutChar>(&step)) {
        TypeChar(plain->c, d);
    } else if (const auto* failure = std::get_if<PlaybackFailure>(&step)) {
        // A parse error stops the playback; DoTextType still sends the end key before the error is
        // passed on.
        throw std::runtime_error(failure->message);
    }
    return true;
}

void TPlayback::TypeChar(char c, std::uint32_t d) {
    const std::optional<platform::KeyScan> scan = keys_.ScanChar(c);
    if (!scan) {
        // The layout has no key for it: its Alt code types it all the same.
        TypeAltDecimal("0" + std::to_string(static_cast<unsigned char>(c)), d);
        return;
    }
    const bool capsLock = keys_.CapsLockOn();
    if (scan->Shift) {
        // Caps Lock already gives capitals, so A to Z get no Shift while it is on; with CapsOff, a
        // lower-case letter under Caps Lock is typed with Shift.
        if (!(c >= 'A' && c <= 'Z' && capsLock)) {
            HoldDown(vk::Shift, held_.shift);
        }
    } else if (c >= 'a' && c <= 'z' && capsLock && settings_.CapsOff) {
        HoldDown(vk::Shift, held_.shift);
    }
    if (scan->Ctrl) {
        HoldDown(vk::Control, held_.ctrl);
    }
    if (scan->Alt) {
        HoldDown(vk::Menu, held_.alt);
    }
    keys_.SendKey(scan->Vk, false);
    if (d > 0) {
        Delay(d);
    }
    keys_.SendKey(scan->Vk, true);
    // Modifiers held for this character, or left down by a HoldModifier step, go up after it.
    ReleaseModifiers(d);
}

bool TPlayback::WaitForKey(const WaitForKeyPress& wait) {
    const int code = WaitKeyCode(wait.keyName);
    // Code 0 stands for any key.
    const bool anyKey = code == 0;
    auto& waitFlag = hook_.Data().WaitForKey;
    platform::StoreFlag(waitFlag, 1);
    // Zeroed here, so only a key that comes after the wait starts is counted.
    waitKeyCode_ = 0;
    const std::uint32_t start = clock_.TickCount();
    const std::uint64_t limitMs = std::uint64_t(wait.limitSeconds) * 1000;
    bool came = false;
    // Polls every 5 ms until the key comes, the time runs out or an abort is set; a limit of 0
    // seconds returns false at once.
    while (clock_.TickCount() - start < limitMs && !abortPlayback_) {
        came = (anyKey && waitKeyCode_ != 0) || (code > 0 && waitKeyCode_ == code);
        if (came) {
            break;
        }
        Delay(5000);
    }
    platform::StoreFlag(waitFlag, 0);
    return came;
}

void TPlayback::Delay(std::uint32_t microseconds) {
    // What was typed reaches the window before the wait, not after it.
    keys_.Flush();
    clock_.Delay(microseconds, settings_.HighSpeedTimer);
}

void TPlayback::PressKey(VirtualKey key, std::uint32_t d) {
    keys_.SendKey(key, false);
    if (d > 0) {
        Delay(d);
    }
    keys_.SendKey(key, true);
    AfterKeyUp(d);
    if (IsNavigationKey(key)) {
        ModifierDelay();
    }
}

void TPlayback::ReleaseModifiers(std::uint32_t d) {
    if (!held_.alt && !held_.ctrl && !held_.shift) {
        return;
    }
    // Waits first so the last key is taken before its modifiers lift; then Alt, Ctrl and Shift go
    // up in that order, and held_ is cleared.
    if (d > 0) {
        Delay(d);
    } else {
        clock_.ProcessMessages();
    }
    if (held_.alt) {
        keys_.SendKey(vk::Menu, true);
    }
    if (held_.ctrl) {
        keys_.SendKey(vk::Control, true);
    }
    if (held_.shift) {
        keys_.SendKey(vk::Shift, true);
    }
    held_ = {};
}

void TPlayback::TypeAltCode(std::string_view keys, std::uint32_t d) {
    // If Alt was already down before the sequence, it is left down afterwards.
    const bool altWasDown = keys_.IsKeyDown(vk::Menu);
    keys_.SendKey(vk::Menu, false);
    if (d > 0) {
        Delay(d);
    }
    for (char c : keys) {
        // Characters that have no key, such as a space, are skipped.
        if (const VirtualKey key = AltSequenceKey(c); key != 0) {
            PressKey(key, d);
        }
    }
    if (!altWasDown) {
        keys_.SendKey(vk::Menu, true);
        AfterKeyUp(d);
    }
}

void TPlayback::TypeAltDecimal(std::string_view digits, std::uint32_t d) {
    // Unlike TypeAltCode, there is no delay after Alt goes down or comes up; only the digits' own
    // key delays apply.
    const bool altWasDown = keys_.IsKeyDown(vk::Menu);
    keys_.SendKey(vk::Menu, false);
    for (char c : digits) {
        if (c >= '0' && c <= '9') {
            PressKey(VirtualKey(vk::Numpad0 + (c - '0')), d);
        }
    }
    if (!altWasDown) {
        keys_.SendKey(vk::Menu, true);
    }
}

// Presses a modifier only once per hold; the flag has ReleaseModifiers let it go later.
void TPlayback::HoldDown(VirtualKey key, bool& held) {
    if (!held) {
        keys_.SendKey(key, false);
        held = true;
    }
}

void TPlayback::ModifierDelay() {
    // Needs both the switch and a nonzero time.
    if (settings_.DelayAfterModifierKeys && settings_.ModifierKeysDelayTime > 0) {
        Delay(settings_.ModifierKeysDelayTime);
    }
}

void TPlayback::AfterKeyUp(std::uint32_t d) {
    if (d > 0 && settings_.DelayAfterKeyUp) {
        Delay(d);
    }
}

void TPlayback::SendEndKey(std::uint32_t d) {
    // The end key tells the hook that the playback is over.
    keys_.SendKey(vk::PlaybackEndKey, false);
    if (d > 0) {
        Delay(d);
    }
    keys_.SendKey(vk::PlaybackEndKey, true);
    AfterKeyUp(d);
}

} // namespace tavlets::engine

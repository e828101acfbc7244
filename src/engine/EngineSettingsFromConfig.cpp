/*
 * Copies the engine and playback settings out of the configuration store, key by key, into a
 * TEngineSettings, overwriting every field it names. The two character sets are filled through
 * Assign from their stored text.
 */
#include "EngineSettingsFromConfig.h"

#include "config/TConfigManager.h"

namespace tavlets::engine {

void LoadEngineSettings(const config::TConfigManager& c, TEngineSettings& s) {
    s.UseSuffix = c.Boolean("Use Suffix");
    s.Prefix = c.Text("Prefix");
    s.Punctuation = c.Boolean("Punctuation");
    s.Retype = c.Boolean("Retype");
    s.SolitaryUsage = c.Boolean("Solitary Usage");
    s.CaseSensitive = c.Integer("Case Sensitive");
    s.NoLowercase = c.Boolean("No Lowercase");
    s.InvalidChars.Assign(c.Text("Invalid Chars"));
    s.PunctuationChars.Assign(c.Text("Punctuation Chars"));
    s.UseJSuffix = c.Boolean("Use J Suffix");
    s.DeadKeyPatch1 = c.Boolean("Dead Key Patch 1");
    s.UseHint = c.Boolean("Use Hint");
    s.HintPosition = c.Integer("Hint Position");

    TPlaybackSettings& p = s.Playback;
    // Delays are stored as signed integers but held unsigned; zero or a negative value becomes 0,
    // e.g. -5 gives 0, so no wait is later run for it.
    const auto micro = [&](const char* name) {
        const std::int32_t v = c.Integer(name);
        return v > 0 ? std::uint32_t(v) : 0u;
    };
    p.TextMethod = c.Integer("Text Method");
    p.TextDelay = micro("Text Delay");
    p.HighSpeedTimer = c.Boolean("High Speed Timer");
    p.BeforeBackspaceDelay = micro("Before Backspace Delay");
    p.BetweenBackspaceDelay = micro("Between Backspace Delay");
    p.AfterBackspaceDelay = micro("After Backspace Delay");
    p.ClipboardDelay = micro("Clipboard Delay");
    p.DelayAfterKeyUp = c.Boolean("Delay After Key Up");
    p.DelayAfterModifierKeys = c.Boolean("Delay After Modifier Keys");
    p.ModifierKeysDelayTime = micro("Modifier Keys Delay Time");
    p.Execution = c.Integer("Execution");
    p.NoRemove = c.Boolean("No Remove");
    p.CapsOff = c.Boolean("CAPS Off");
}

} // namespace tavlets::engine

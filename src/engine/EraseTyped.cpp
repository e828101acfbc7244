/*
 * Takes the typed abbreviation back after a match. WaitForModifierRelease busy-polls the key state
 * while the hook's ProcessKey flag is held at 0. EraseTyped then sends one press and release of
 * Backspace per character counted by EraseCount, with the configured waits, while the hook's InUse
 * flag is 1. Each flag is reset by a guard's destructor, so it is restored also when an exception
 * leaves the function.
 */
#include "EraseTyped.h"

namespace tavlets::engine {

namespace vk = platform::vk;
using platform::StoreFlag;

namespace {

// Sets a shared flag for the lifetime of the guard and restores the given value after.
class FlagGuard {
public:
    // The value written on destruction is fixed by the caller, not the flag's earlier value.
    FlagGuard(std::uint8_t& flag, std::uint8_t during, std::uint8_t after)
        : flag_(flag), after_(after) {
        StoreFlag(flag_, during);
    }
    ~FlagGuard() { StoreFlag(flag_, after_); }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    std::uint8_t& flag_;
    std::uint8_t after_;
};

} // namespace

void WaitForModifierRelease(TEngineServices& services) {
    static constexpr platform::VirtualKey modifiers[] = {vk::Shift, vk::Control, vk::Menu, vk::LWin,
                                                         vk::RWin};
    FlagGuard processKey(services.hook.Data().ProcessKey, 0, 1);
    // Spins without sleeping until the key state reports none of the five keys down.
    while (services.keys.KeysDown(modifiers) != 0) {
    }
}

int EraseCount(const TMemRec& rec, bool suffixFormUsed, const TEngineSettings& settings) {
    // Suffix mode erases one suffix key, prefix mode one key per prefix key; e.g. two prefix keys,
    // a suffix form and the name "sig" give 2 + 1 + 3 = 6.
    const int lead = settings.UseSuffix ? 1 : int(settings.PrefixKeys().size());
    return lead + (suffixFormUsed ? 1 : 0) + int(rec.Name.View().size());
}

bool KeepsTypedText(const TMemRec& rec, const TEngineSettings& settings) {
    // A tavlet following the global settings ignores its own NoRemove; otherwise either its own
    // flag or the global one keeps the text.
    return rec.UseGlobal ? settings.Playback.NoRemove
                         : (rec.NoRemove != 0 || settings.Playback.NoRemove);
}

void EraseTyped(const TMemRec& rec, bool suffixFormUsed, const TEngineSettings& settings,
                TEngineServices& services) {
    const bool noRemove = KeepsTypedText(rec, settings);
    const TPlaybackSettings& s = settings.Playback;
    FlagGuard inUse(services.hook.Data().InUse, 1, 0);
    // The backspaces go out together, up to the next wait and at the end.
    platform::KeyBatch batch(services.keys);
    const auto wait = [&](std::uint32_t microseconds) {
        // Flushing first makes the keys batched so far go out before the pause rather than after
        // it.
        services.keys.Flush();
        services.clock.Delay(microseconds, s.HighSpeedTimer);
    };
    if (!noRemove) {
        if (s.BeforeBackspaceDelay > 0) {
            wait(s.BeforeBackspaceDelay);
        }
        const std::uint32_t between =
            s.BetweenBackspaceDelay != 0 ? s.BetweenBackspaceDelay : s.TextDelay;
        for (int n = EraseCount(rec, suffixFormUsed, settings); n > 0; --n) {
            services.keys.SendKey(vk::Back, false);
            if (s.TextDelay > 0) {
                wait(s.TextDelay);
            }
            services.keys.SendKey(vk::Back, true);
            services.clock.ProcessMessages();
            if (between > 0) {
                wait(between);
            }
        }
    }
    // This wait runs even when the typed text is kept.
    if (s.AfterBackspaceDelay > 0) {
        wait(s.AfterBackspaceDelay);
    }
}

} // namespace tavlets::engine

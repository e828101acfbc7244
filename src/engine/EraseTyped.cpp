#include "EraseTyped.h"

namespace tavlets::engine {

namespace vk = platform::vk;
using platform::StoreFlag;

namespace {

// Sets a shared flag for the lifetime of the guard and restores the given value after.
class FlagGuard {
public:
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
    for (;;) {
        bool down = false;
        for (platform::VirtualKey key : modifiers) {
            down = services.keys.IsKeyDown(key) || down;
        }
        if (!down) {
            return;
        }
    }
}

int EraseCount(const TMemRec& rec, bool suffixFormUsed, const TEngineSettings& settings) {
    const int lead = settings.UseSuffix ? 1 : int(settings.PrefixKeys().size());
    return lead + (suffixFormUsed ? 1 : 0) + int(rec.Name.View().size());
}

bool KeepsTypedText(const TMemRec& rec, const TEngineSettings& settings) {
    return rec.UseGlobal ? settings.Playback.NoRemove
                         : (rec.NoRemove != 0 || settings.Playback.NoRemove);
}

void EraseTyped(const TMemRec& rec, bool suffixFormUsed, const TEngineSettings& settings,
                TEngineServices& services) {
    const bool noRemove = KeepsTypedText(rec, settings);
    const TPlaybackSettings& s = settings.Playback;
    FlagGuard inUse(services.hook.Data().InUse, 1, 0);
    platform::Clock& clock = services.clock;
    if (!noRemove) {
        if (s.BeforeBackspaceDelay > 0) {
            clock.Delay(s.BeforeBackspaceDelay, s.HighSpeedTimer);
        }
        const std::uint32_t between =
            s.BetweenBackspaceDelay != 0 ? s.BetweenBackspaceDelay : s.TextDelay;
        for (int n = EraseCount(rec, suffixFormUsed, settings); n > 0; --n) {
            services.keys.SendKey(vk::Back, false);
            if (s.TextDelay > 0) {
                clock.Delay(s.TextDelay, s.HighSpeedTimer);
            }
            services.keys.SendKey(vk::Back, true);
            clock.ProcessMessages();
            if (between > 0) {
                clock.Delay(between, s.HighSpeedTimer);
            }
        }
    }
    if (s.AfterBackspaceDelay > 0) {
        clock.Delay(s.AfterBackspaceDelay, s.HighSpeedTimer);
    }
}

} // namespace tavlets::engine

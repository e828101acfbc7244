#include "TTavletOptions.h"

#include "config/TConfigManager.h"

#include <cstring>
#include <limits>

namespace tavlets::ui {

TGlobalTavletSettings TGlobalTavletSettings::From(const config::TConfigManager& settings) {
    TGlobalTavletSettings g;
    g.caseSensitive = settings.Integer("Case Sensitive");
    g.noRemove = settings.Boolean("No Remove");
    g.noLower = settings.Boolean("No Lowercase");
    g.execution = settings.Integer("Execution");
    g.textMethod = settings.Integer("Text Method");
    return g;
}

TTavletOptions TTavletOptions::Shown(const TTavletHead& head, const TGlobalTavletSettings& global) {
    TTavletOptions o;
    o.useGlobal = head.UseGlobal != 0;
    const int mode = o.useGlobal ? global.caseSensitive : int(head.CaseMode);
    o.caseMode = mode >= 1 && mode <= 3 ? mode : 3;
    o.noRemove = o.useGlobal ? global.noRemove : head.NoRemove != 0;
    o.noLower = o.useGlobal ? global.noLower : head.NoLower != 0;
    o.useClipboard = head.UseClipboard != 0;
    o.keyDelay = head.KeyDelay;
    return o;
}

void TTavletOptions::ToHead(TTavletHead& head) const {
    head.UseGlobal = useGlobal ? 1 : 0;
    head.CaseMode = static_cast<std::uint16_t>(caseMode);
    head.NoRemove = noRemove ? 1 : 0;
    head.NoLower = noLower ? 1 : 0;
    head.UseClipboard = useClipboard ? 1 : 0;
    head.KeyDelay = keyDelay;
}

std::uint32_t LeadingNumber(const std::string& text) {
    constexpr auto kMost = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + std::uint64_t(c - '0');
        if (value > kMost) {
            return kMost;
        }
    }
    return static_cast<std::uint32_t>(value);
}

bool HeadChanged(const TTavletHead& before, const TTavletHead& after) {
    return std::memcmp(&before, &after, sizeof(TTavletHead)) != 0;
}

} // namespace tavlets::ui

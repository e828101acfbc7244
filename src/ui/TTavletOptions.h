#pragma once
// The per-tavlet settings of "Tavlet Settings" and "Advanced Settings": what
// the dialogs show for a tavlet head and the global settings, and what they
// write back.

#include "common/TTavletHead.h"

#include <cstdint>
#include <string>

namespace tavlets::config {
class TConfigManager;
}

namespace tavlets::ui {

// The global settings the dialogs show or depend on.
struct TGlobalTavletSettings {
    int caseSensitive = 3; // "Case Sensitive"
    bool noRemove = false; // "No Remove"
    bool noLower = false;  // "No Lowercase"
    int execution = 1;     // "Execution": 2 lets a tavlet choose its playback
    int textMethod = 1;    // "Text Method": 2 lets a tavlet choose its delay

    static TGlobalTavletSettings From(const config::TConfigManager& settings);
};

struct TTavletOptions {
    bool useGlobal = true;
    int caseMode = 3; // 1 match the first character's case, 2 exact, 3 none
    bool noRemove = false;
    bool noLower = false;
    bool useClipboard = false;
    std::uint32_t keyDelay = 0; // microseconds

    bool operator==(const TTavletOptions&) const = default;

    // What the dialog shows: with UseGlobal the global case and removal
    // values, else the head's. A case mode outside 1..3 shows as 3, as
    // matching reads it.
    static TTavletOptions Shown(const TTavletHead& head, const TGlobalTavletSettings& global);
    // Writes every field into the head, the ones shown disabled too.
    void ToHead(TTavletHead& head) const;
};

// The delay box's text as a number: the digits up to the first other
// character; 0 when there are none. Values past the field's range stop
// growing at its largest value.
std::uint32_t LeadingNumber(const std::string& text);

// Whether the head differs from before byte by byte (the editor then marks
// the tavlet modified).
bool HeadChanged(const TTavletHead& before, const TTavletHead& after);

} // namespace tavlets::ui

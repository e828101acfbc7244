#pragma once
// The quick start guide at the program's start: shown once while the setting
// "Quick Start Guide" is on.

namespace tavlets::config {
class TConfigManager;
}

namespace tavlets::ui {

// True when the guide is due now; the setting is then switched off and its
// group saved, so the next start does not show it again.
bool TakeQuickStartAtStart(config::TConfigManager& config);

} // namespace tavlets::ui

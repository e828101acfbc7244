#pragma once
// The engine's settings as the settings object holds them.

#include "TEngineSettings.h"

namespace tavlets::config {
class TConfigManager;
}

namespace tavlets::engine {

// Fills settings from the stored values of the same names.
void LoadEngineSettings(const config::TConfigManager& config, TEngineSettings& settings);

} // namespace tavlets::engine

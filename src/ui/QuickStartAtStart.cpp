// TakeQuickStartAtStart.

#include "QuickStartAtStart.h"

#include "config/SettingsCatalogue.h"
#include "config/TConfigManager.h"

namespace tavlets::ui {

bool TakeQuickStartAtStart(config::TConfigManager& config) {
    if (!config.Boolean("Quick Start Guide")) {
        return false;
    }
    // The flag is cleared before saving, so the stored Startup group holds it off; only that group
    // is written here.
    config.SetBoolean("Quick Start Guide", false);
    config.SaveSettings(config::grp::Startup);
    return true;
}

} // namespace tavlets::ui

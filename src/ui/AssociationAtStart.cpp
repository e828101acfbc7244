// When the file association applies, and the question at start.

#include "AssociationAtStart.h"

#include "config/SettingsCatalogue.h"
#include "config/TConfigManager.h"

namespace tavlets::ui {

bool AssociationsApply(config::TPrefLocation location) {
    return location == config::plRegistry || location == config::plUserRegistry;
}

bool AskAssociationAtStart(config::TConfigManager& config, const AskWithDontAskAgain& ask) {
    if (!AssociationsApply(config.PrefLocation()) || !config.Boolean("Prompt Associate") ||
        config.IsFileAssociated()) {
        return false;
    }
    bool dontAsk = false;
    if (ask(kAssociationQuestion, "Tavlets", dontAsk)) {
        config.SetFileAssociation();
    }
    config.SetBoolean("Prompt Associate", !dontAsk);
    config.SaveSettings(config::grp::Dialogs);
    return true;
}

} // namespace tavlets::ui

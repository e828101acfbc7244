// The first start of a user: the word lists of the previous version, and the
// setup wizard, whose settings take effect at once.

#include "StartWizRun.h"
#include "TTavletApp.h"

#include "config/OldDictionaryFiles.h"
#include "platform/FileSystem.h"

#include <cstdio>

namespace tavlets::shell {

void TTavletApp::FirstRun() {
    if (!config_->Boolean("First Time")) {
        return;
    }
    config::CopyOldDictionaryFiles(*config_, platform::RealFileSystem(), prompt_,
                                   config::kProductName);
    std::string error;
    switch (RunStartWiz(databaseSettings_.ProgramFolder, error)) {
    case WizardRun::Missing:
        // "First Time" stays on: the wizard is looked for again at the next start.
        return;
    case WizardRun::Failed:
        std::fprintf(stderr, "tavlet: the setup wizard could not be started: %s\n", error.c_str());
        debugLog_->LogIt("The setup wizard could not be started: " + error);
        return;
    case WizardRun::Ended:
        break;
    }
    // The groups the wizard writes, read again as it left them.
    for (int code : {config::grp::Miscellaneous, config::grp::General, config::grp::Root,
                     config::grp::Startup}) {
        config_->LoadSettings(code);
    }
    // The command line's switches still win over what the wizard stored.
    ApplySwitches();
    ApplyLoadedSettings();
}

} // namespace tavlets::shell

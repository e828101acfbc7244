// The defaults for all users.

#include "MachineDefaults.h"
#include "TConfigManager.h"
#include "common/CallTrail.h"

#include <cerrno>

namespace tavlets::config {

bool TConfigManager::SaveDefaultsForAllUsers() {
    TrailBracket trail("TConfigManager.SaveDefaultsForAllUsers ");
    const std::string caption = kProductName + " Defaults for All Users";
    if (PrefLocation() != plRegistry && PrefLocation() != plUserRegistry) {
        Prompt().Ask(caption,
                     "The settings cannot be saved as defaults for all users: the preferences "
                     "of this installation are kept in files, which have no defaults for all "
                     "users.",
                     PromptButtons::Ok, PromptIcon::Information);
        return false;
    }
    int code = 0;
    if (RegKeyWritable(kRootKey, RegRoot::LocalMachine)) {
        try {
            const RegHive& user = ReadHive(RegRoot::CurrentUser);
            RegHive& machine = MachineHive();
            machine.Refresh();
            machine.TakeProblems(); // a damaged file is kept beside the new one
            CopyGroupsToMachine(user, machine, *ParseDefaultGroups(kDefaultGroupList));
            machine.Flush(SyncedFile::IfDamaged::Replace);
        } catch (const platform::FileIOError& error) {
            code = error.Code() != 0 ? error.Code() : EIO;
        }
    } else {
        code = RunElevated("Saving the settings as defaults for all users",
                           {"/PrefsDefault:" + kDefaultGroupList});
    }
    if (code == 0) {
        return true;
    }
    Prompt().Ask(caption,
                 ErrorStart(code) + " prevented saving the " + kProductName +
                     " settings as defaults for all users. ",
                 PromptButtons::Ok, PromptIcon::Error);
    return false;
}

} // namespace tavlets::config

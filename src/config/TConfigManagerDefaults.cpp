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
        // pkexec passes no environment on: the helper is told the settings
        // folder ($XDG_CONFIG_HOME) when the settings are in the usual place
        // beneath one, and reads from it only when it is the user's own.
        std::vector<std::string> arguments{"/PrefsDefault:" + kDefaultGroupList};
        const std::string& hive = UserHivePath();
        const std::string usualEnd = "/tavlets/user.reg";
        if (hive.size() > usualEnd.size() && hive.front() == '/' && hive.ends_with(usualEnd)) {
            arguments.push_back("/ConfigHome:" + hive.substr(0, hive.size() - usualEnd.size()));
        }
        code = RunElevated("Saving the settings as defaults for all users", arguments);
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

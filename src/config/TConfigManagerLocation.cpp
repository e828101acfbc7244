// Changing where the preferences are kept.

#include "IniFile.h"
#include "TConfigManager.h"
#include "common/CallTrail.h"

#include <cerrno>

namespace tavlets::config {

bool TConfigManager::ChangePrefLocation(TPrefLocation location, int top, int left) {
    TrailBracket trail("TConfigManager.ChangePrefLocation ");
    int code = 0;
    try {
        IniFile file(Files(), GetGlobals().ProgramFolder() + "PrefLocation.ini");
        file.Refresh();
        file.TakeProblems(); // a damaged file is kept beside the new one
        file.Write("Preferences", "Location", std::to_string(int(location)));
        file.Flush(SyncedFile::IfDamaged::Replace);
    } catch (const platform::FileIOError& error) {
        code = error.Code() != 0 ? error.Code() : EIO;
    }
    if (code == EACCES || code == EPERM || code == EROFS) {
        // The program's folder is the administrator's.
        code = RunElevated("Changing the preferences location",
                           {"/T" + std::to_string(top), "/L" + std::to_string(left),
                            "/PrefsLocation:" + std::to_string(int(location))});
    }
    if (code != 0) {
        Prompt().Ask(kProductName,
                     ErrorStart(code) + " prevented changing the " + kProductName +
                         " preferences location. ",
                     PromptButtons::Ok, PromptIcon::Error);
        return false;
    }
    ReadPrefLocation();
    SaveSettings(0);
    return true;
}

} // namespace tavlets::config

#pragma once
// Where the toolbar layouts of the main window and the editor are kept: with
// the registry locations a binary value under "$Temp\Main Window\toolbar6" (or
// "$Temp\Editor\toolbar6") of the current user; with the file locations a file
// beside the per-user settings file, "..._MainWin_Toolbars.ini" or
// "..._Editor_Toolbars.ini".

#include "config/TConfigBase.h"

#include <optional>
#include <string>

namespace tavlets::ui {

enum class TToolbarOwner { MainWin, Editor };

class TToolbarStore {
public:
    explicit TToolbarStore(config::TConfigBase& config) : config_(config) {}

    std::optional<std::string> Load(TToolbarOwner owner);
    void Save(TToolbarOwner owner, const std::string& layout);
    void Delete(TToolbarOwner owner);

    // Deletes both stored layouts when the recorded version is higher than the
    // running one, or lower than 3.2.2.7 while the running one is not; true
    // when it deleted them.
    bool CheckVersion(const std::string& recorded, const std::string& running);

    // The file used with the file locations.
    std::string LayoutFile(TToolbarOwner owner);

private:
    bool InRegistry() const;
    static std::string KeyOf(TToolbarOwner owner);

    config::TConfigBase& config_;
};

} // namespace tavlets::ui

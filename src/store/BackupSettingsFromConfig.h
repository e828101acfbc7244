#pragma once
// The backup settings as the program's settings hold them, for the programs
// that have both (the main program and tavletctl).

#include "TBackup.h"

#include "config/TConfigManager.h"

namespace tavlets::store {

inline BackupSettings BackupSettingsFrom(const config::TConfigManager& c) {
    BackupSettings s;
    s.count = c.Integer("Backup Count");
    s.useFolder = c.Integer("Backup Location") != 0;
    s.folder = c.Text("Backup Folder");
    s.pattern = c.Text("Backup File Pattern");
    s.waitFileMs = c.Integer("Backup Wait File Time");
    s.showWindow = c.Boolean("Backup Message");
    return s;
}

} // namespace tavlets::store

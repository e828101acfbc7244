#pragma once
// The settings the tavlet database reads and keeps up to date. The settings
// object of the program fills it; the names are the stored value names.

#include "TDataFile.h"

#include "common/SuffixLetters.h"

#include <cstdint>
#include <string>

namespace tavlets::store {

struct DatabaseSettings {
    std::string DefaultDataFile;       // created without asking when missing
    std::string CurrentFile;           // "Current File": repaired by GetOpenFileNames
    std::int32_t CurrentCategory = -2; // "Current Category"
    std::string BackupFilePattern = DefaultBackupPattern; // "Backup File Pattern"
    std::string ProgramFolder; // where file dialogs start without a better folder
    SuffixLetters Suffixes;    // the Replace-Word letters as shown ("Use J Suffix")
};

} // namespace tavlets::store

#pragma once
// What the import, export and print commands work with: the open files, the
// settings (the current file and category, the import defaults, the printer
// font) and where questions go.

#include "common/UserPrompt.h"
#include "config/TConfigManager.h"
#include "store/TDatabase.h"

namespace tavlets::ui {

struct TTransferContext {
    store::TDatabase& Database;
    config::TConfigManager& Config;
    UserPrompt& Prompt;
};

} // namespace tavlets::ui

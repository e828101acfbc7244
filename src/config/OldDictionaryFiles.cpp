#include "OldDictionaryFiles.h"

#include "RegHive.h"
#include "TConfigManager.h"

#include <algorithm>

namespace tavlets::config {

namespace {

using Paths = std::array<std::string, kWordListSettings.size()>;

// The previous version's paths below one root; empty where there are none.
Paths OldPaths(TConfigManager& config, RegRoot root) {
    Paths paths;
    try {
        const RegHive& hive = config.ReadHive(root);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const RegValue* value = hive.Find(kOldDictionaryKey, kWordListSettings[i]);
            if (value != nullptr && (value->type == REG_SZ || value->type == REG_EXPAND_SZ)) {
                paths[i] = value->data;
            }
        }
    } catch (const std::exception&) {
        // A hive that cannot be read holds no old lists.
    }
    return paths;
}

std::size_t CountExisting(const Paths& paths, platform::FileSystem& files) {
    return std::size_t(std::count_if(paths.begin(), paths.end(), [&](const std::string& path) {
        return !path.empty() && files.Exists(path);
    }));
}

} // namespace

void CopyOldDictionaryFiles(TConfigManager& config, platform::FileSystem& files, UserPrompt& prompt,
                            const std::string& programName) {
    Paths current;
    for (std::size_t i = 0; i < current.size(); ++i) {
        current[i] = config.Text(kWordListSettings[i]);
    }
    if (CountExisting(current, files) > 0) {
        return;
    }
    Paths old = OldPaths(config, RegRoot::CurrentUser);
    if (CountExisting(old, files) == 0) {
        old = OldPaths(config, RegRoot::LocalMachine);
    }
    const std::size_t found = CountExisting(old, files);
    if (found == 0) {
        return;
    }
    const std::string question =
        std::string(found == 1 ? "A file" : "Files") + " from an older version of " + programName +
        " containing included or excluded dictionary words " + (found == 1 ? "has" : "have") +
        " been found." + "\r\n\r\n" +
        "Do you want to copy the include and excluded words to use with this version of " +
        programName + "?";
    if (prompt.Ask(programName + ": Copy Old Dictionary Files", question, PromptButtons::YesNo,
                   PromptIcon::Question) != PromptAnswer::Yes) {
        return;
    }
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (old[i].empty() || !files.Exists(old[i])) {
            continue;
        }
        platform::FileError error;
        if (!files.CopyFile(old[i], current[i], false, error)) {
            prompt.ShowError(programName + ": CopyOldDictionaryFiles",
                             "Error: Could not copy from this file:\r\n    \"" + old[i] +
                                 "\"\r\n\r\nto this file:\r\n    \"" + current[i] +
                                 "\"\r\n\r\ndue to this error: " + error.message);
            return;
        }
    }
}

} // namespace tavlets::config

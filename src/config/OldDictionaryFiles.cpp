#include "OldDictionaryFiles.h"

#include "RegHive.h"
#include "TConfigManager.h"

#include <algorithm>
#include <filesystem>
#include <set>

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
    // A copy the user agreed to that was cut short (the program killed, the
    // power lost) is finished without asking again: the lists already there
    // are the ones copied before the cut.
    const std::string marker = config.DictionaryFolder() + kOldListsCopyMarker;
    const bool resuming = files.Exists(marker);
    platform::FileError ignored;
    if (!resuming && CountExisting(current, files) > 0) {
        return;
    }
    Paths old = OldPaths(config, RegRoot::CurrentUser);
    if (CountExisting(old, files) == 0) {
        old = OldPaths(config, RegRoot::LocalMachine);
    }
    const std::size_t found = CountExisting(old, files);
    if (found == 0) {
        if (resuming) {
            files.Remove(marker, ignored);
        }
        return;
    }
    if (!resuming) {
        const std::string question =
            std::string(found == 1 ? "A file" : "Files") + " from an older version of " +
            programName + " containing included or excluded dictionary words " +
            (found == 1 ? "has" : "have") + " been found." + "\r\n\r\n" +
            "Do you want to copy the include and excluded words to use with this version of " +
            programName + "?";
        if (prompt.Ask(programName + ": Copy Old Dictionary Files", question, PromptButtons::YesNo,
                       PromptIcon::Question) != PromptAnswer::Yes) {
            return;
        }
        // On the disk before the first list is copied. Where it cannot be
        // written the lists are copied all the same.
        files.WriteAllAtomic(marker, programName + "\n", ignored);
    }
    std::set<std::string> folders;
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (old[i].empty() || !files.Exists(old[i])) {
            continue;
        }
        if (resuming && files.Exists(current[i])) {
            continue;
        }
        platform::FileError error;
        // Each list is written beside its place and renamed onto it, so a cut
        // never leaves one half copied; when finishing, a list that is there
        // is never replaced.
        if (!files.CopyFile(old[i], current[i], resuming, error)) {
            prompt.ShowError(programName + ": CopyOldDictionaryFiles",
                             "Error: Could not copy from this file:\r\n    \"" + old[i] +
                                 "\"\r\n\r\nto this file:\r\n    \"" + current[i] +
                                 "\"\r\n\r\ndue to this error: " + error.message);
            // The user has been told which list is missing: a later start
            // does not finish the copy, it asks again when no list is there.
            files.Remove(marker, ignored);
            return;
        }
        folders.insert(std::filesystem::path(current[i]).parent_path().string());
    }
    // The copies' names are on the disk before the copy is taken as done.
    for (const std::string& folder : folders) {
        files.SyncFolder(folder, ignored);
    }
    files.Remove(marker, ignored);
}

} // namespace tavlets::config

#pragma once
// Rotating numbered backups of data files, and putting a backup back.
//
// A backup copies a data file to generation 0 after shifting the older
// generations up by one and dropping the oldest. The copy is read under a
// lock that keeps every other program from writing meanwhile (after putting
// back any change a program did not finish), written to a temporary file in
// the backup folder, flushed, and only then shifted in: a copy that fails
// leaves every generation as it was.

#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace tavlets::store {

struct BackupSettings {
    int count = 10;                       // "Backup Count": generations 0 .. count - 1
    bool useFolder = true;                // "Backup Location" non-zero
    std::string folder;                   // "Backup Folder"; relative to the data file's folder
    std::string pattern = "_bak###.~tvx"; // "Backup File Pattern"
    int waitFileMs = 1000;                // "Backup Wait File Time"
    bool showWindow = true;               // "Backup Message"
};

// What a run shows and how it is stopped: the backing-up window, or nothing.
class BackupProgress {
public:
    virtual ~BackupProgress() = default;
    // The run shows itself (in the screen's corner, or centred).
    virtual void Show(bool inCorner) { (void)inCorner; }
    // The file or generation being handled.
    virtual void Step(const std::string& name) { (void)name; }
    // A click on the window asks the run to stop after the current step.
    virtual bool StopAsked() { return false; }
    virtual void Done() {}
};

class TBackup {
public:
    TBackup(platform::FileSystem& files, UserPrompt& prompt, BackupSettings settings);

    // Without messages (the desktop session is ending): a failure only stops.
    void SetSilent(bool silent) { silent_ = silent; }
    void SetProgress(BackupProgress* progress) { progress_ = progress; }

    // The folder the backups of a data file go to, ending in '/'.
    std::string FolderFor(const std::string& dataPath) const;
    // Generation n of a data file's backups, with its folder.
    std::string GenerationPath(const std::string& dataPath, int generation) const;

    // One file's rotation and copy. With skipIfUnchanged, a file of the same
    // size and time as its generation 0 is left alone. False when the backup
    // folder could not be made.
    bool BackupFile(const std::string& path, bool skipIfUnchanged);
    // Every file of the list that exists, in order, until a stop.
    void BackupAll(const std::vector<std::string>& paths, bool atStart);
    // The file once another program lets go of it (waiting up to the
    // setting); false, without a word, when it never does or it is missing.
    bool BackupOne(const std::string& path);

    // Whether the last run was stopped (by the user, a No, or a failure).
    bool Stopped() const { return stopped_; }
    bool Running() const { return running_; }

private:
    bool Stop();
    // The data file read whole under a lock that keeps writers out; nothing
    // (and error) when it cannot be had within the wait.
    std::optional<std::string> ReadLocked(const std::string& path, platform::FileError& error);
    // Writes bytes to a temporary file beside target, flushed, with the data
    // file's time as read; its path, or nothing and error.
    std::optional<std::string> WriteTemporary(const std::string& target, const std::string& bytes,
                                              platform::FileError& error);
    bool Ask(const std::string& text);
    void Tell(const std::string& text);

    platform::FileSystem& files_;
    UserPrompt& prompt_;
    BackupSettings settings_;
    BackupProgress* progress_ = nullptr;
    bool silent_ = false;
    bool stopped_ = false;
    bool running_ = false;
    std::optional<std::int64_t> readTime_; // of the data file, when last read
};

// Puts a backup back in place of a data file (closed by the caller): the
// backup's bytes go to a temporary file beside it, flushed, which then
// replaces it; a failure asks whether to try again. A backup that is not a
// sound data file (empty, cut short, damaged, another kind of file) is
// refused with a message and the data file kept as it is. False when it was
// not put back.
bool RestoreDataFile(platform::FileSystem& files, UserPrompt& prompt, const std::string& path,
                     const std::string& backup);

} // namespace tavlets::store

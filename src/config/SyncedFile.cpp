/*
 * Runs the load, refresh and locked-write cycle for a settings file that other programs may change
 * too. Change applies an edit and keeps it in a journal. Load parses fresh bytes through the
 * subclass's Parse and then replays the whole journal, so pending edits survive every re-read.
 * Refresh reads only when the modification time has moved. Flush re-reads under the lock, replays,
 * writes Serialize's output atomically and then clears the journal. Problems are reported once for
 * each distinct damaged content. The damaged bytes are held until a replacing write saves them as
 * the ".damaged" copy.
 */
#include "SyncedFile.h"

#include "platform/ReadSmallFile.h"

#include <filesystem>

namespace tavlets::config {

using platform::FileError;
using platform::FileIOError;

namespace {

// Failures leave as FileIOError, carrying the platform's code and a message that names the step
// and the path.
[[noreturn]] void Raise(const std::string& what, const std::string& path, const FileError& error) {
    throw FileIOError(error.code, what + " \"" + path + "\": " + error.message);
}

} // namespace

SyncedFile::SyncedFile(platform::FileSystem& fs, std::string path, platform::Readers readers)
    : fs_(fs), path_(std::move(path)), readers_(readers) {}

std::vector<std::string> SyncedFile::TakeProblems() {
    std::vector<std::string> taken;
    // Swapping hands over the gathered texts and leaves the list empty for the next round.
    taken.swap(problems_);
    return taken;
}

void SyncedFile::Change(std::function<void()> change) {
    change();
    // The change runs before it is stored, so a change that throws is never journaled.
    journal_.push_back(std::move(change));
}

std::string SyncedFile::PathNote() const {
    return "The file is left as it is; what could not be read has its default value. When a "
           "setting is next changed, the file is saved anew with the values that could be read, "
           "and the damaged file is kept as \"" +
           path_ + ".damaged\".";
}

void SyncedFile::Load(const std::optional<std::string>& bytes) {
    std::vector<std::string> found;
    // A missing file parses as empty bytes.
    Parse(bytes ? std::string_view(*bytes) : std::string_view(), found);
    const std::string now = bytes.value_or(std::string());
    // Problems are added only for content not seen at the last load, so re-reading the same
    // damaged file inside Flush reports nothing twice.
    const bool seenBefore = loaded_ && now == lastBytes_;
    if (found.empty()) {
        // Clean content drops any damaged bytes kept earlier, so a file repaired by another
        // program is replaced without a ".damaged" copy.
        damagedBytes_.reset();
    } else if (!seenBefore) {
        for (const std::string& problem : found) {
            problems_.push_back("\"" + path_ + "\" " + problem);
        }
        problems_.push_back(PathNote());
        damagedBytes_ = now;
    }
    lastBytes_ = now;
    loaded_ = true;
    // The journal is replayed in the order the Change calls were made.
    for (const auto& change : journal_) {
        change();
    }
}

void SyncedFile::Refresh() {
    const std::optional<std::int64_t> modTime = fs_.ModTime(path_);
    // A file missing at both checks compares as two empty optionals and is skipped as well.
    if (loaded_ && modTime == modTime_) {
        return;
    }
    std::optional<std::string> bytes;
    if (modTime) {
        FileError error;
        bytes = platform::ReadSmallFile(fs_, path_, error);
        // A failed read of a file that no longer exists is treated as a missing file and loads as
        // empty.
        if (!bytes && fs_.Exists(path_)) {
            Raise("Cannot read", path_, error);
        }
    }
    Load(bytes);
    modTime_ = modTime;
}

bool SyncedFile::Flush(IfDamaged ifDamaged) {
    if (journal_.empty()) {
        return true;
    }
    // The time is compared with the last read. If the damaged content in memory still matches the
    // disk, Flush returns at once; a file changed since goes on to be re-read under the lock.
    if (ifDamaged == IfDamaged::Keep && damagedBytes_ && fs_.ModTime(path_) == modTime_) {
        return false; // still the damaged file as read: not even a lock is taken
    }
    FileError error;
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    if (!folder.empty() && !fs_.CreateDirectories(folder, error)) {
        Raise("Cannot create the folder", folder, error);
    }
    const auto lock = fs_.LockExclusive(path_ + ".lock", error);
    if (!lock) {
        Raise("Cannot lock", path_ + ".lock", error);
    }
    // Under the lock: start again from what is on disk now, then put our changes on top.
    std::optional<std::string> bytes = platform::ReadSmallFile(fs_, path_, error);
    if (!bytes && fs_.Exists(path_)) {
        Raise("Cannot read", path_, error);
    }
    // Replays the journal onto what is on disk now, so values another program wrote and we did not
    // touch are kept.
    Load(bytes);
    // The re-read under the lock may have found damage. With Keep the journal stays, ready for a
    // later Flush.
    if (damagedBytes_ && ifDamaged == IfDamaged::Keep) {
        return false;
    }
    if (damagedBytes_) {
        // The copy is written before the file is replaced, so if this fails the damaged file is
        // untouched and the changes stay pending.
        if (!fs_.WriteAllAtomic(path_ + ".damaged", *damagedBytes_, error, readers_)) {
            Raise("Cannot keep a copy of the damaged file as", path_ + ".damaged", error);
        }
        damagedBytes_.reset();
    }
    const std::string out = Serialize();
    if (!fs_.WriteAllAtomic(path_, out, error, readers_)) {
        Raise("Cannot write", path_, error);
    }
    // Only after a successful write. lastBytes_ and modTime_ take what was just written, so the
    // next Refresh does not read the file back.
    journal_.clear();
    lastBytes_ = out;
    modTime_ = fs_.ModTime(path_);
    return true;
}

} // namespace tavlets::config

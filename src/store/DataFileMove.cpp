#include "DataFileMove.h"

#include "common/PathParts.h"

#include "TDataFile.h"
#include "TRollbackJournal.h"

#include "common/TCodePage.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace tavlets::store {

namespace {

using platform::FileError;

// Whether the two paths name one file: the same file through links or other
// spellings when it exists, else the same place once "." and ".." are gone.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec)) {
        return true;
    }
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

void CopyFailed(UserPrompt& prompt, const std::string& source, const std::string& target,
                const std::string& why) {
    prompt.ShowError("Tavlets: Move a file", "Could not copy this file:\r\n    \"" + source + "\"" +
                                                 "\r\n" + "\r\n" + "to this file:" + "\r\n" +
                                                 "    \"" + target + "\"" + "\r\n" + "\r\n" +
                                                 "due to this error: " + why);
}

// The whole file through a handle that keeps every other program out.
std::optional<std::string> ReadAllFrom(platform::File& file, FileError& error) {
    try {
        std::string bytes(std::size_t(file.Size()), '\0');
        if (file.ReadAt(0, bytes.data(), bytes.size()) == bytes.size()) {
            return bytes;
        }
        error = {EIO, "The file could not be read whole."};
    } catch (const platform::FileIOError& e) {
        error = {e.Code(), e.what()};
    }
    return std::nullopt;
}

// Writes bytes to target through a temporary file beside it (open to whom
// source is), flushed, then reads the result back: true only when it holds
// exactly the bytes.
bool WriteChecked(platform::FileSystem& files, const std::string& source, const std::string& target,
                  const std::string& bytes, FileError& error) {
    const std::string temp = target + ".moving";
    FileError ignored;
    files.Remove(temp, ignored);
    auto file = files.CreateNew(temp, error);
    if (!file) {
        return false;
    }
    files.ShareAs(temp, source, ignored); // open to whom the file moved is
    try {
        file->WriteAt(0, bytes.data(), bytes.size());
        file->Sync();
    } catch (const platform::FileIOError& e) {
        error = {e.Code(), e.what()};
        file.reset();
        files.Remove(temp, ignored);
        return false;
    }
    file.reset();
    if (!files.Rename(temp, target, error)) {
        files.Remove(temp, ignored);
        return false;
    }
    files.SyncFolder(FolderOf(target), ignored);
    const std::optional<std::string> back = files.ReadAll(target, error);
    if (!back || *back != bytes) {
        if (back) {
            error = {EIO, "The copy does not hold what the file holds."};
        }
        return false;
    }
    return true;
}

} // namespace

bool MoveDataFile(platform::FileSystem& files, UserPrompt& prompt, const std::string& source,
                  const std::string& target, const std::function<bool()>& switchOver) {
    if (SameFile(source, target)) {
        return true;
    }
    if (files.Exists(target) &&
        prompt.Ask("Tavlets: Error moving a file",
                   "The file " + target + " already exists. Overwrite it?", PromptButtons::YesNo,
                   PromptIcon::Warning) != PromptAnswer::Yes) {
        return false;
    }
    // A change another program did not finish is put back first; a file
    // that cannot be put back is not moved half written.
    const std::string cutShort = "the file holds a change that was cut short.";
    if (!SettleUnfinishedChange(files, prompt, source)) {
        CopyFailed(prompt, source, target, cutShort);
        return false;
    }
    FileError error;
    auto held = files.Open(source, dfm::Exclusive, error);
    if (!held) {
        CopyFailed(prompt, source, target, error.message);
        return false;
    }
    if (files.Exists(JournalPathOf(source))) {
        CopyFailed(prompt, source, target, cutShort);
        return false;
    }
    const std::optional<std::string> bytes = ReadAllFrom(*held, error);
    if (!bytes || !WriteChecked(files, source, target, *bytes, error)) {
        CopyFailed(prompt, source, target, error.message);
        return false;
    }
    // The settings name the copy before the original goes: a move cut short
    // leaves two whole files, the settings naming one of them.
    if (switchOver && !switchOver()) {
        FileError ignored;
        files.Remove(target, ignored);
        return false;
    }
    // Removed while still held: no other program's change can come between
    // the copy and the removal.
    const bool removed = files.Remove(source, error);
    held.reset();
    if (!removed) {
        prompt.ShowError("Tavlets: Error deleting a file",
                         "Could not delete this file:\r\n    \"" + source + "\"" + "\r\n" + "\r\n" +
                             "due to this error: " + error.message);
        return false;
    }
    files.SyncFolder(FolderOf(source), error);
    return true;
}

std::int64_t FileSizeOf(platform::FileSystem& files, const std::string& path) {
    if (!files.Exists(path) || files.IsDirectory(path)) {
        return -1;
    }
    FileError error;
    auto file = files.Open(path, platform::fm::OpenRead | platform::fm::ShareDenyNone, error);
    try {
        return file ? std::int64_t(file->Size()) : -1;
    } catch (const platform::FileIOError&) {
        return -1;
    }
}

bool IsFileOpen(const std::vector<std::string>& openFiles, const std::string& path) {
    const TCodePage& cp = AnsiCodePage();
    return std::any_of(openFiles.begin(), openFiles.end(),
                       [&](const std::string& open) { return cp.SameText(open, path); });
}

} // namespace tavlets::store

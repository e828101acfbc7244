#include "TBackup.h"

#include "common/PathParts.h"

#include "BackupName.h"
#include "DataFileCheck.h"
#include "TDataFile.h"
#include "TRollbackJournal.h"

#include "common/TCodePage.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace tavlets::store {

using platform::FileError;

namespace {

const char* const Caption = "Tavlets: Backup";
// Read, and nobody else writes meanwhile.
constexpr unsigned ReadDenyWrite = platform::fm::OpenRead | platform::fm::ShareDenyWrite;

// ".." and "." taken out of an absolute path.
std::string Normalised(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, slash - at);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) {
        out += "/" + part;
    }
    return out.empty() ? "/" : out;
}

bool SamePath(const std::string& a, const std::string& b) {
    const TCodePage& cp = AnsiCodePage();
    return cp.SameText(a, b);
}

// The system's text for a failed operation, as the messages quote it.
std::string TextOf(const FileError& error) {
    return error.message.empty() ? "Unknown error" : error.message;
}

// Opens path with mode, trying again every 100 ms while another program
// holds it, tries times at most.
std::unique_ptr<platform::File> OpenTrying(platform::FileSystem& files, const std::string& path,
                                           unsigned mode, int tries, FileError& error) {
    for (int i = 0;; ++i) {
        auto file = files.Open(path, mode, error);
        if (file || error.code != platform::ErrorSharingViolation || i + 1 >= tries) {
            return file;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

TBackup::TBackup(platform::FileSystem& files, UserPrompt& prompt, BackupSettings settings)
    : files_(files), prompt_(prompt), settings_(std::move(settings)) {
    settings_.count = std::max(settings_.count, 1);
}

std::string TBackup::FolderFor(const std::string& dataPath) const {
    const std::string own = FolderOf(dataPath);
    if (!settings_.useFolder || settings_.folder.empty()) {
        return own + "/";
    }
    const std::string& f = settings_.folder;
    std::string folder = Normalised(f[0] == '/' ? f : own + "/" + f);
    return folder == "/" ? folder : folder + "/";
}

std::string TBackup::GenerationPath(const std::string& dataPath, int generation) const {
    return FolderFor(dataPath) + BackupName(NameOf(dataPath), generation, settings_.pattern);
}

bool TBackup::Stop() {
    stopped_ = true;
    return false;
}

bool TBackup::Ask(const std::string& text) {
    if (silent_) {
        return false;
    }
    return prompt_.Ask(Caption, text, PromptButtons::YesNo, PromptIcon::Error) == PromptAnswer::Yes;
}

void TBackup::Tell(const std::string& text) {
    if (!silent_) {
        prompt_.ShowError(Caption, text);
    }
}

std::optional<std::string> TBackup::ReadLocked(const std::string& path, FileError& error) {
    // A change another program did not finish is put back first: a backup
    // is never of a half-written file.
    if (!SettleUnfinishedChange(files_, prompt_, path)) {
        error = {EIO, "The file holds a change that was cut short and could not be undone."};
        return std::nullopt;
    }
    const int tries = std::max(1, (settings_.waitFileMs + 50) / 100) + 1;
    auto file = OpenTrying(files_, path, ReadDenyWrite, tries, error);
    if (!file) {
        return std::nullopt;
    }
    // Held now: no writer can start, so no journal can appear; one that is
    // there was left by a program that ended since.
    if (files_.Exists(JournalPathOf(path))) {
        error = {EIO, "The file holds a change that was cut short."};
        return std::nullopt;
    }
    try {
        std::string bytes(std::size_t(file->Size()), '\0');
        if (file->ReadAt(0, bytes.data(), bytes.size()) < bytes.size()) {
            error = {EIO, "The file could not be read whole."};
            return std::nullopt;
        }
        // Its time as the copy's, taken while nobody can change it.
        readTime_ = files_.ModTime(path);
        return bytes;
    } catch (const platform::FileIOError& e) {
        error = {e.Code(), e.what()};
        return std::nullopt;
    }
}

std::optional<std::string> TBackup::WriteTemporary(const std::string& target,
                                                   const std::string& bytes, FileError& error) {
    const std::string temp = target + ".copying";
    FileError ignored;
    files_.Remove(temp, ignored); // left by a run that was cut short
    auto file = files_.CreateNew(temp, error);
    if (!file) {
        return std::nullopt;
    }
    try {
        file->WriteAt(0, bytes.data(), bytes.size());
        file->Sync();
    } catch (const platform::FileIOError& e) {
        error = {e.Code(), e.what()};
        file.reset();
        files_.Remove(temp, ignored);
        return std::nullopt;
    }
    file.reset();
    // The copy keeps its original's time, which tells an unchanged file.
    if (readTime_) {
        files_.SetModTime(temp, *readTime_, ignored);
    }
    return temp;
}

bool TBackup::BackupFile(const std::string& path, bool skipIfUnchanged) {
    const std::string folder = FolderFor(path);
    const auto generation = [&](int n) { return GenerationPath(path, n); };
    const std::string first = generation(0);
    if (skipIfUnchanged && files_.Exists(path) && files_.Exists(first)) {
        const auto a = files_.ModTime(path);
        const auto b = files_.ModTime(first);
        FileError error;
        auto x = files_.Open(path, platform::fm::OpenRead | platform::fm::ShareDenyNone, error);
        auto y = files_.Open(first, platform::fm::OpenRead | platform::fm::ShareDenyNone, error);
        if (a && b && *a == *b && x && y && x->Size() == y->Size()) {
            return true;
        }
    }
    if (progress_) {
        progress_->Step(NameOf(path));
    }

    bool result = true;
    FileError error;
    if (!files_.IsDirectory(folder) && !files_.CreateDirectories(folder, error)) {
        Tell("Could not create the folder:\r\n    \"" + folder + "\"" + "\r\n" +
             "Due to this error: " + "\r\n" + "    " + TextOf(error) + "\r\n" + "\r\n");
        Stop();
        result = false;
    }

    // The copy first, into a temporary file: only a whole copy shifts the
    // generations.
    std::optional<std::string> temp;
    while (!temp) {
        error = {};
        const bool ontoItself = SamePath(path, first);
        std::optional<std::string> bytes;
        if (!ontoItself && result) {
            bytes = ReadLocked(path, error);
            if (bytes) {
                temp = WriteTemporary(first, *bytes, error);
            }
            if (temp) {
                // Open to no more users than the file it copies.
                FileError ignored;
                files_.ShareAs(*temp, path, ignored);
            }
        }
        if (temp) {
            break;
        }
        if (!result || stopped_) {
            return result; // the folder is missing: no copy can be made
        }
        const std::string text =
            std::string(ontoItself ? "The file cannot be copied onto itself. " : "") +
            "Could not backup from this file:\r\n    \"" + path + "\"" + "\r\n" + "\r\n" +
            "to this file:" + "\r\n" + "    \"" + first + "\"" + "\r\n" + "\r\n" +
            "due to this error: " +
            (ontoItself ? "The file cannot be copied onto itself." : TextOf(error)) + "\r\n" +
            "\r\n" + "Do you want to try again?";
        if (!Ask(text)) {
            Stop();
            return result;
        }
    }

    // Shift the generations: the oldest goes, each moves up by one.
    FileError ignored;
    files_.Remove(generation(settings_.count - 1), ignored);
    for (int n = settings_.count - 2; n >= 0; --n) {
        const std::string from = generation(n);
        const std::string to = generation(n + 1);
        if (files_.Exists(from) && !files_.Rename(from, to, error)) {
            const std::string text = "Could not rename this backup file:\r\n    \"" + from + "\"" +
                                     "\r\n" + "\r\n" + "to this:" + "\r\n" + "    \"" + to + "\"" +
                                     "\r\n" + "\r\n" + "due to this error: " + TextOf(error) +
                                     "\r\n" + "\r\n" + "Continue with backup?";
            if (!Ask(text)) {
                Stop();
                files_.Remove(*temp, ignored);
                return result;
            }
        }
        if (progress_) {
            progress_->Step(NameOf(from));
            if (progress_->StopAsked()) {
                stopped_ = true;
            }
        }
    }
    if (!files_.Rename(*temp, first, error)) {
        files_.Remove(*temp, ignored);
        Tell("Could not backup from this file:\r\n    \"" + path + "\"" + "\r\n" + "\r\n" +
             "to this file:" + "\r\n" + "    \"" + first + "\"" + "\r\n" + "\r\n" +
             "due to this error: " + TextOf(error));
        Stop();
        return result;
    }
    files_.SyncFolder(FolderOf(first), ignored);
    return result;
}

void TBackup::BackupAll(const std::vector<std::string>& paths, bool atStart) {
    if (running_) {
        return; // a request that arrives while a run goes on is dropped
    }
    running_ = true;
    stopped_ = false;
    if (progress_ && settings_.showWindow) {
        progress_->Show(atStart);
    }
    for (const std::string& path : paths) {
        if (stopped_ || (progress_ && progress_->StopAsked())) {
            stopped_ = true;
            break;
        }
        if (files_.Exists(path)) {
            BackupFile(path, atStart);
        }
    }
    if (progress_) {
        progress_->Done();
    }
    running_ = false;
}

bool TBackup::BackupOne(const std::string& path) {
    if (running_ || !files_.Exists(path)) {
        return false;
    }
    FileError error;
    const int tries = std::max(1, (settings_.waitFileMs + 50) / 100) + 1;
    auto held = OpenTrying(files_, path, dfm::Exclusive, tries, error);
    if (!held) {
        return false; // another program keeps it: skipped without a word
    }
    held.reset();
    running_ = true;
    stopped_ = false;
    if (progress_ && settings_.showWindow) {
        progress_->Show(true);
        progress_->Step(NameOf(path));
    }
    const bool done = BackupFile(path, true);
    if (progress_) {
        progress_->Done();
    }
    running_ = false;
    return done;
}

namespace {

// Why the file chosen as a backup must not replace a data file: it is not
// one (an empty or cut-short copy, another kind of file) or it is damaged.
// Empty when it is a sound data file.
std::string WhyNotRestored(platform::FileSystem& files, UserPrompt& prompt,
                           const std::string& backup) {
    const DataFileReport report = CheckDataFile(files, prompt, backup);
    if (report.version != 0 && report.problems.empty()) {
        return {};
    }
    std::string why = report.version == 0 ? "it is not a Tavlets data file" : "it is damaged";
    if (!report.problems.empty()) {
        why += ": " + report.problems.front();
    } else if (!report.lastError.empty()) {
        why += ": " + report.lastError;
    }
    return why;
}

} // namespace

bool RestoreDataFile(platform::FileSystem& files, UserPrompt& prompt, const std::string& path,
                     const std::string& backup) {
    for (;;) {
        FileError error;
        bool restored = false;
        const std::optional<std::string> bytes = files.ReadAll(backup, error);
        if (bytes) {
            // What is in place now stays there rather than give way to a
            // copy that would lose it.
            if (const std::string why = WhyNotRestored(files, prompt, backup); !why.empty()) {
                prompt.ShowError(Caption, "The file:\r\n    \"" + backup + "\"\r\n\r\n" +
                                              "was not restored, as " + why + ".\r\n\r\n" +
                                              "The file \"" + path + "\" was not changed.");
                return false;
            }
            const std::string temp = path + ".restoring";
            FileError ignored;
            files.Remove(temp, ignored);
            // A change of the old file that was cut short is put back first,
            // so that a restore cut short leaves the old file whole.
            SettleUnfinishedChange(files, prompt, path);
            // Nobody else may have the file open while it is replaced.
            auto held = files.Open(path, dfm::Exclusive, error);
            if (held || !files.Exists(path)) {
                // A journal that could not be put back would only damage the
                // backup once it is in place.
                if (files.Remove(JournalPathOf(path), ignored)) {
                    files.SyncFolder(FolderOf(path), ignored);
                }
                auto file = files.CreateNew(temp, error);
                // The restored file is open to whom the file it replaces was.
                files.ShareAs(temp, files.Exists(path) ? path : backup, ignored);
                try {
                    if (file) {
                        file->WriteAt(0, bytes->data(), bytes->size());
                        file->Sync();
                        file.reset();
                        restored = files.Rename(temp, path, error);
                        files.SyncFolder(FolderOf(path), ignored);
                    }
                } catch (const platform::FileIOError& e) {
                    error = {e.Code(), e.what()};
                }
                files.Remove(temp, ignored);
            }
        }
        if (restored) {
            return true;
        }
        const std::string text = "Could not restore the file:\r\n    \"" + path + "\"" + "\r\n" +
                                 "\r\n" + "due to this error: " + TextOf(error) + "\r\n" + "\r\n" +
                                 "Do you want to try again?";
        if (prompt.Ask(Caption, text, PromptButtons::YesNo, PromptIcon::Error) !=
            PromptAnswer::Yes) {
            return false;
        }
    }
}

} // namespace tavlets::store

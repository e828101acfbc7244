#include "TNetworkStatus.h"

#include <cerrno>
#include <limits>
#include <utility>

namespace tavlets::store {

namespace {

const char* const kReadName = "TvxGlobals.GetNetworkStatus";
const char* const kWriteName = "TvxGlobals.writeNetworkStatus";
const char* const kReadFailure = "Exception: TvxGlobals.GetNetworkStatus ";
const char* const kWriteFailure = "Exception: TvxGlobals.WriteNetworkStatus ";
const char* const kQuestionCaption = "Error";

// Refusals of a replace by a new file after which the side file may still be
// written where it is: no right to add a file to the folder or to rename over
// another user's file, or a file busy on the server. A full disk or an I/O
// error is no reason to empty the old record.
bool MayWriteInPlace(int code) {
    return code == EACCES || code == EPERM || code == EBUSY || code == ETXTBSY;
}

} // namespace

const char* const TNetworkStatus::LockedQuestion =
    "The file containing tavlets is currently locked. Either the file is being edited\r\n"
    "by another user or the file was open when Tavlets or Windows crashed.\r\n\r\n"
    "Do you want to unlock the tavlets file?";
const char* const TNetworkStatus::UnlockQuestion =
    "Are you sure you want to unlock the tavlets file? This is not\r\n"
    "recommended if it is currently being edited by another user.";

std::string NetworkStatusPath(const std::string& dataPath) {
    const std::size_t slash = dataPath.find_last_of('/');
    const std::size_t dot = dataPath.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? dataPath.substr(0, dot) : dataPath) + ".TVS";
}

TNetworkStatus::TNetworkStatus(platform::FileSystem& files, UserPrompt& prompt,
                               std::function<bool()> networkMode, Log log)
    : files_(files), prompt_(prompt), networkMode_(std::move(networkMode)), log_(std::move(log)) {}

void TNetworkStatus::LogLine(const std::string& text) const {
    if (log_) {
        log_(text);
    }
}

TNetworkStatusRec TNetworkStatus::Record(const std::string& dataPath) const {
    const auto found = records_.find(dataPath);
    return found != records_.end() ? found->second : TNetworkStatusRec{};
}

bool TNetworkStatus::ReadNetworkStatus(const std::string& dataPath) {
    LogLine(std::string("Start: ") + kReadName);
    const std::string path = NetworkStatusPath(dataPath);
    bool read = false;
    if (!files_.Exists(path)) {
        records_[dataPath] = TNetworkStatusRec{};
        read = WriteNetworkStatus(dataPath);
    } else {
        try {
            platform::FileError error;
            const std::unique_ptr<platform::File> file =
                files_.Open(path, platform::fm::OpenRead | platform::fm::ShareDenyNone, error);
            if (!file) {
                throw platform::FileIOError(error.code, error.message);
            }
            TNetworkStatusRec record;
            if (file->ReadAt(0, &record, sizeof record) < sizeof record) {
                throw platform::FileIOError(0, "The file, \"" + path +
                                                   "\", is shorter than its status record.");
            }
            records_[dataPath] = record;
            read = true;
        } catch (const platform::FileIOError& e) {
            LogLine(kReadFailure + std::string(e.what()));
        }
    }
    LogLine(std::string("End: ") + kReadName);
    return read;
}

bool TNetworkStatus::WriteNetworkStatus(const std::string& dataPath) {
    LogLine(std::string("Start: ") + kWriteName);
    const std::string path = NetworkStatusPath(dataPath);
    const TNetworkStatusRec record = Record(dataPath);
    const std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    bool written = false;
    try {
        platform::FileError error;
        const bool isNew = !files_.Exists(path);
        // The record is replaced whole, through a new file renamed over the
        // old one: a program killed meanwhile leaves the old record, never
        // one cut short. Every reader and writer opens the side file only for
        // a moment (deny none, no lock of its own), so the rename takes
        // nobody's file away: one reading just then reads the old record.
        if (files_.WriteAllAtomic(path, bytes, error)) {
            if (isNew) {
                platform::FileError ignored;
                files_.ShareAs(path, dataPath, ignored); // open to the data file's users
            }
            written = true;
        } else if (MayWriteInPlace(error.code)) {
            // No new file may be made in the folder, or the server refuses to
            // rename over a file another machine has open: written in place.
            const std::unique_ptr<platform::File> file = files_.Create(
                path, platform::fm::OpenReadWrite | platform::fm::ShareDenyNone, error);
            if (!file) {
                throw platform::FileIOError(error.code, error.message);
            }
            file->WriteAt(0, &record, sizeof record);
            written = true;
        } else {
            throw platform::FileIOError(error.code, error.message);
        }
    } catch (const platform::FileIOError& e) {
        LogLine(kWriteFailure + std::string(e.what()));
    }
    LogLine(std::string("End: ") + kWriteName);
    return written;
}

bool TNetworkStatus::CheckNetworkLock(const std::string& dataPath) {
    if (!networkMode_ || !networkMode_()) {
        return false;
    }
    ReadNetworkStatus(dataPath);
    // A free file is edited without writing anything: only a take-over
    // writes the locked state.
    if (Record(dataPath).State != NetworkStateLocked) {
        return false;
    }
    for (const char* question : {LockedQuestion, UnlockQuestion}) {
        if (prompt_.Ask(kQuestionCaption, question, PromptButtons::YesNo, PromptIcon::Warning) !=
            PromptAnswer::Yes) {
            return true;
        }
    }
    TNetworkStatusRec& record = records_[dataPath];
    record.State = NetworkStateLocked;
    record.Stamp = Now();
    WriteNetworkStatus(dataPath);
    return false;
}

void TNetworkStatus::EndNetworkEdit(const std::string& dataPath, bool changed) {
    if (!networkMode_ || !networkMode_()) {
        return;
    }
    TNetworkStatusRec& record = records_[dataPath];
    if (changed && record.ChangeTotal < std::numeric_limits<std::int32_t>::max()) {
        ++record.ChangeTotal;
    }
    record.State = NetworkStateFree;
    WriteNetworkStatus(dataPath);
}

} // namespace tavlets::store

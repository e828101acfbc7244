#include "TNetworkStatus.h"

#include <limits>
#include <utility>

namespace tavlets::store {

namespace {

const char* const kReadName = "TvxGlobals.GetNetworkStatus";
const char* const kWriteName = "TvxGlobals.writeNetworkStatus";
const char* const kReadFailure = "Exception: TvxGlobals.GetNetworkStatus ";
const char* const kWriteFailure = "Exception: TvxGlobals.WriteNetworkStatus ";
const char* const kQuestionCaption = "Error";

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
    bool written = false;
    try {
        platform::FileError error;
        const std::unique_ptr<platform::File> file =
            files_.Create(path, platform::fm::OpenReadWrite | platform::fm::ShareDenyNone, error);
        if (!file) {
            throw platform::FileIOError(error.code, error.message);
        }
        file->WriteAt(0, &record, sizeof record);
        written = true;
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

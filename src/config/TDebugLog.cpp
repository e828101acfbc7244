#include "TDebugLog.h"

#include "ConfigTypes.h"

namespace tavlets::config {

TDebugLog::TDebugLog(platform::FileSystem& files, UserPrompt& prompt,
                     const std::string& documentsFolder)
    : files_(files), prompt_(prompt), path_(documentsFolder + kProductName + "Debug.log") {}

void TDebugLog::LogIt(const std::string& text) {
    if (!enabled_) {
        return;
    }
    try {
        platform::FileError error;
        // A new log is the user's alone: it holds what was typed.
        std::unique_ptr<platform::File> file =
            files_.Exists(path_) ? files_.Open(path_, platform::fm::OpenWrite, error)
                                 : files_.CreateNew(path_, error, platform::Readers::OwnerOnly);
        if (!file) {
            throw platform::FileIOError(error.code, error.message);
        }
        const std::string line = text + "\r\n";
        file->WriteAt(file->Size(), line.data(), line.size());
    } catch (const std::exception& e) {
        prompt_.Ask("",
                    "LogIt Error: \r\n" + std::string(e.what()) + "\r\n\r\nDebugLogFile: " + path_,
                    PromptButtons::Ok, PromptIcon::None);
    }
}

} // namespace tavlets::config

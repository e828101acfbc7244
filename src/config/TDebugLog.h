#pragma once
// The optional debug log: with "Debug Logging" on, each LogIt appends one line
// to "TavletsDebug.log" in the documents folder (the file is opened and closed
// for every line). A failure to write is shown in a plain message box.

#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <string>

namespace tavlets::config {

class TDebugLog {
public:
    // documentsFolder ends with "/".
    TDebugLog(platform::FileSystem& files, UserPrompt& prompt, const std::string& documentsFolder);

    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }
    const std::string& Path() const { return path_; }

    void LogIt(const std::string& text);

private:
    platform::FileSystem& files_;
    UserPrompt& prompt_;
    std::string path_;
    bool enabled_ = false;
};

} // namespace tavlets::config

#pragma once
// The error report written when an unhandled error ends the program: where it
// goes ("Error Path", else the temporary folder) and what it holds (the
// program, its command line, the time, the system, memory, the error, the call
// stack). Writing never raises: a failure is recorded in the call trail and
// the report is left as far as it got.

#include "Globals.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlets::config {

// Taken once when the program starts; written into every report.
struct TStartSnapshot {
    std::string programVersion; // the file version
    std::string systemVersion;  // the system's version line
    std::string systemName;     // the system's name
    std::int64_t totalMemoryKb = 0;
    std::int64_t availableMemoryKb = 0;
};

struct TErrorDetails {
    std::string programPath;
    std::vector<std::string> arguments;
    std::string dateTime;  // short date and long time
    std::string className; // the error's class
    std::string message;
    std::uint32_t address = 0;
    std::vector<std::string> stack;     // one frame per line
    std::int64_t availableMemoryKb = 0; // now
};

class TErrorReport {
public:
    // programFileName: the program's file name with its extension ("tavlet").
    TErrorReport(Globals& globals, std::string programFileName);

    // The location at start: the user's temporary folder, else the documents
    // folder when that one takes files.
    void InitialLocation();
    // The folder of "Error Path" (environment variables expanded by the
    // caller); the temporary folder when it cannot be made or written.
    void SetFatalErrorPath(const std::string& folder);
    const std::string& ReportFile() const { return reportFile_; }

    // The folder is the user's, closed to others' writes, and a probe file
    // can be created in it (exclusively, not through a link) and removed again.
    bool FolderWritable(const std::string& folder);

    // Creates the report (0600) in place of an earlier one. False when it could not be written
    // completely.
    bool SaveError(const TStartSnapshot& snapshot, const TErrorDetails& error);

private:
    void UseFolder(const std::string& folder);

    Globals& globals_;
    std::string programFileName_;
    std::string reportFile_;
};

} // namespace tavlets::config

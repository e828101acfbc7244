#pragma once
// What the diagnostics window shows: the program, the machine, crash reports,
// the shared keyboard record, other flags, the folders and the printers.

#include <string>
#include <utility>
#include <vector>

namespace tavlets::shell {

using TMonitorRows = std::vector<std::pair<std::string, std::string>>;

struct TMonitorInfo {
    std::string programName;
    std::string programVersion;
    std::string programPath;
    std::string prefLocation;
    std::string osVersion;
    int reportNumber = 1;
    std::string crashReportPath;
    TMonitorRows globalVariables; // the shared keyboard record
    TMonitorRows otherFlags;
    TMonitorRows windowsVariables; // the folders
    std::vector<std::string> printers;
    int currentPrinter = 0; // counted from 1; 0 when there is none
};

// "Printers (current of count):".
std::string PrintersCaption(const TMonitorInfo& info);

// The "Number of Printers" row: the count taken at start, where -1 (no print
// system to ask) is none, as "Printers (0 of 0):" has it.
std::string PrinterCountText(int counted);

// The text "Save" writes: each section followed by an empty line, each field
// as two spaces, the label padded to 22 characters, and the value.
std::string MonitorSaveText(const TMonitorInfo& info);

} // namespace tavlets::shell

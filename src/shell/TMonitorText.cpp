#include "TMonitorInfo.h"

#include <algorithm>

namespace tavlets::shell {

namespace {

constexpr std::size_t kLabelWidth = 22;

std::string Field(std::string label, const std::string& value) {
    if (label.size() < kLabelWidth) {
        label.resize(kLabelWidth, ' ');
    }
    return "  " + label + value + "\r\n";
}

std::string Rows(const char* heading, const TMonitorRows& rows) {
    std::string text = std::string(heading) + "\r\n";
    for (const auto& [field, value] : rows) {
        text += Field(field + ":", value);
    }
    return text + "\r\n";
}

} // namespace

std::string PrintersCaption(const TMonitorInfo& info) {
    const int count = int(info.printers.size());
    const int current = count > 0 ? info.currentPrinter : 0;
    return "Printers (" + std::to_string(current) + " of " + std::to_string(count) + "):";
}

std::string PrinterCountText(int counted) {
    return std::to_string(std::max(0, counted));
}

std::string MonitorSaveText(const TMonitorInfo& info) {
    std::string text = "Program Information:\r\n";
    text += Field("Program Name:", info.programName);
    text += Field("Program Version:", info.programVersion);
    text += Field("Program Path:", info.programPath);
    text += Field("Preferences Location:", info.prefLocation);
    text += "\r\nComputer Information:\r\n";
    text += Field("OS Version:", info.osVersion);
    text += "\r\nCrash Reports\r\n";
    text += Field("Report Number:", std::to_string(info.reportNumber));
    text += Field("Crash Report Path:", info.crashReportPath);
    text += "\r\n";
    text += Rows("Global Variables:", info.globalVariables);
    text += Rows("Other Variables:", info.otherFlags);
    text += Rows("Windows Variables:", info.windowsVariables);
    text += PrintersCaption(info) + "\r\n";
    for (const std::string& printer : info.printers) {
        text += "  " + printer + "\r\n";
    }
    return text + "\r\n";
}

} // namespace tavlets::shell

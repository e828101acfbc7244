#pragma once
// The lines of an error report a person reads first: which program, when, and
// the error's kind and message.

#include <string>

namespace tavlets::tools {

struct TErrorReportSummary {
    std::string programPath;
    std::string dateTime;
    std::string className;
    std::string message;
};

// From the report's text (lines ended by "\r\n" or "\n"); what the text lacks
// stays empty.
TErrorReportSummary SummariseErrorReport(const std::string& text);

} // namespace tavlets::tools

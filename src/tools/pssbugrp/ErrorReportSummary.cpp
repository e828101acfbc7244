#include "ErrorReportSummary.h"

#include <sstream>
#include <vector>

namespace tavlets::tools {

TErrorReportSummary SummariseErrorReport(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    const auto at = [&](std::size_t number) {
        return number <= lines.size() ? lines[number - 1] : std::string();
    };
    // The report's lines: 1 the program, 4 the time, 12 the error's class,
    // 13 its message.
    return {at(1), at(4), at(12), at(13)};
}

} // namespace tavlets::tools

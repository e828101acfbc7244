#pragma once
// What the bug reporter was started for, from its arguments. After an error:
// the product, the product's settings key, the report file and, when the
// product was busy with something, what it was busy with. To be configured:
// the product and the maker's web site.

#include <string>
#include <vector>

namespace tavlets::tools {

enum class ReporterMode { Report, Configure, Invalid };

struct TReporterArguments {
    ReporterMode mode = ReporterMode::Invalid;
    std::string product; // without surrounding spaces
    std::string key;
    std::string reportFile;
    std::string trail; // empty when none
    std::string webSite;
};

// args: the arguments after the program's name.
TReporterArguments ParseReporterArguments(const std::vector<std::string>& args);

// Only a web address (http or https) is opened as the maker's page; anything
// else gives the fallback.
std::string WebPageOrDefault(const std::string& address, const std::string& fallback);

} // namespace tavlets::tools

/*
 * Turns the reporter's arguments into a TReporterArguments and checks the maker's page address.
 * Both lean on two local helpers: one trims blanks at both ends, the other matches a lower-case
 * prefix whatever the text's case.
 */
#include "ReporterArguments.h"

#include <cctype>

namespace tavlets::tools {

namespace {

std::string Trimmed(const std::string& text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && blank(text[first])) {
        ++first;
    }
    while (last > first && blank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

bool StartsWithNoCase(const std::string& text, const std::string& start) {
    if (text.size() < start.size()) {
        return false;
    }
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != start[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

TReporterArguments ParseReporterArguments(const std::vector<std::string>& args) {
    TReporterArguments parsed;
    // With fewer than two arguments or a blank product, mode stays Invalid. With exactly two, the
    // second is the web site (Configure). With three or more, a blank report file also leaves mode
    // Invalid.
    if (args.size() < 2 || Trimmed(args[0]).empty()) {
        return parsed;
    }
    parsed.product = Trimmed(args[0]);
    if (args.size() == 2) {
        parsed.mode = ReporterMode::Configure;
        parsed.webSite = Trimmed(args[1]);
        return parsed;
    }
    if (Trimmed(args[2]).empty()) {
        return parsed;
    }
    parsed.mode = ReporterMode::Report;
    // Key and report file are kept as given; only product, web site and trail are trimmed.
    parsed.key = args[1];
    parsed.reportFile = args[2];
    // What follows may come as one argument or, from a command line split at
    // spaces, as several.
    std::string trail;
    // Pieces are joined with one space between them, e.g. {"P","K","F","Saving","file"} gives the
    // trail "Saving file".
    for (std::size_t i = 3; i < args.size(); ++i) {
        trail += (i > 3 ? " " : "") + args[i];
    }
    parsed.trail = Trimmed(trail);
    return parsed;
}

std::string WebPageOrDefault(const std::string& address, const std::string& fallback) {
    const std::string page = Trimmed(address);
    const bool web = StartsWithNoCase(page, "https://") || StartsWithNoCase(page, "http://");
    const bool plain = page.find_first_of(" \t\r\n\"'") == std::string::npos;
    return web && plain && page.size() > 8 ? page : fallback;
}

} // namespace tavlets::tools

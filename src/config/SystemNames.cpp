// Version comparison, environment expansion and the names of systems.

#include "Globals.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace tavlets::config {

std::string ExpandEnvironmentText(const std::string& text, platform::SystemInfo& system) {
    // A variable whose value names itself would grow the text forever: after
    // this many substitutions the expansion is given up.
    constexpr int kMaxSubstitutions = 100;
    // Output growing past this length also gives up, returning the text unexpanded.
    constexpr std::size_t kMaxLength = 32768;
    try {
        std::string out = text;
        int substitutions = 0;
        std::size_t pos = 0;
        for (;;) {
            // pos moves past names that could not be resolved. After a substitution the scan
            // restarts at 0, so % names inside a value are expanded as well.
            const std::size_t open = out.find('%', pos);
            if (open == std::string::npos) {
                return out;
            }
            const std::size_t close = out.find('%', open + 1);
            if (close == std::string::npos) {
                return out;
            }
            const std::string name = out.substr(open + 1, close - open - 1);
            // An empty name ("%%") or an unset variable is left in place, and the scan resumes
            // after its closing %.
            const auto value = name.empty() ? std::nullopt : system.Env(name);
            if (!value) {
                pos = close + 1;
                continue;
            }
            out.replace(open, close - open + 1, *value);
            if (++substitutions > kMaxSubstitutions || out.size() > kMaxLength) {
                // On either limit the original text comes back, never a partial expansion.
                return text;
            }
            pos = 0;
        }
    } catch (...) {
        // Any exception while building the string also yields the text as given.
        return text;
    }
}

// Returns 1 when a is lower than b, 2 when they are equal, 3 when a is higher, and 0 when either
// is empty or is not dotted decimal numbers.
int CompareVersions(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return 0;
    }
    auto split = [](const std::string& s, std::vector<std::string>& parts) {
        std::size_t pos = 0;
        for (;;) {
            const std::size_t dot = s.find('.', pos);
            // With no dot the length passed is npos, which takes the rest of the string.
            std::string part = s.substr(pos, dot == std::string::npos ? dot : dot - pos);
            // An empty part (as in "1..2", "1." or ".1") or any non-digit rejects the whole
            // string.
            if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) {
                return false;
            }
            // Leading zeros are stripped but one digit is kept, so "007" becomes "7" and "000"
            // becomes "0". This is what lets the size and text comparisons below work.
            part.erase(0, std::min(part.find_first_not_of('0'), part.size() - 1));
            parts.push_back(part);
            if (dot == std::string::npos) {
                return true;
            }
            pos = dot + 1;
        }
    };
    std::vector<std::string> pa, pb;
    if (!split(a, pa) || !split(b, pb)) {
        return 0;
    }
    for (std::size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
        // Without leading zeros, a longer number is the larger one.
        if (pa[i].size() != pb[i].size()) {
            // For example, "9" against "10" has sizes 1 and 2 and gives 1, although "9" sorts
            // after "10" as text.
            return pa[i].size() < pb[i].size() ? 1 : 3;
        }
        if (pa[i] != pb[i]) {
            return pa[i] < pb[i] ? 1 : 3;
        }
    }
    if (pa.size() == pb.size()) {
        return 2;
    }
    // When one list is a prefix of the other, the longer one is higher: "1.2" against "1.2.0"
    // gives 1.
    return pa.size() < pb.size() ? 1 : 3;
}

// For platformId 1 only minor decides the name: 0 or below gives 95, below 90 gives 98, and
// anything higher gives ME.
OsName WindowsOsName(int platformId, int major, int minor, bool server) {
    if (platformId == 1) {
        if (minor <= 0) {
            return {1, "Windows 95"};
        }
        return minor < 90 ? OsName{2, "Windows 98"} : OsName{3, "Windows ME"};
    }
    struct Row {
        int major, minor;
        bool server;
        int code;
        const char* name;
    };
    // Rows are matched on exact major, minor and server flag. The same code can appear in several
    // rows.
    static const Row kRows[] = {
        {5, 0, false, 5, "Windows 2000"},  {5, 0, true, 5, "Windows 2000"},
        {5, 1, false, 6, "Windows XP"},    {5, 1, true, 6, "Windows XP"},
        {5, 2, false, 6, "Windows XP"},    {5, 2, true, 7, "Windows Server 2003"},
        {6, 0, false, 8, "Windows Vista"}, {6, 0, true, 9, "Windows Server 2008"},
        {6, 1, false, 10, "Windows 7"},    {6, 1, true, 9, "Windows Server 2008"},
        {6, 2, false, 11, "Windows 8"},    {6, 2, true, 12, "Windows Server 2012"},
        {6, 3, false, 13, "Windows 8.1"},  {6, 3, true, 12, "Windows Server 2012"},
        {6, 4, false, 14, "Windows 10"},   {6, 4, true, 15, "Windows Server 2016"},
        {10, 0, false, 14, "Windows 10"},  {10, 0, true, 15, "Windows Server 2016"},
    };
    // Major 4 under platformId 2 is NT, whatever the minor and the server flag.
    if (platformId == 2 && major == 4) {
        return {4, "Windows NT"};
    }
    if (platformId == 2) {
        for (const Row& r : kRows) {
            if (r.major == major && r.minor == minor && r.server == server) {
                return {r.code, r.name};
            }
        }
    }
    // Anything unmatched, other platform ids included, gets code 0 and a name carrying the
    // numbers, such as "Windows <unknown> (Server 11.0)".
    return {0, "Windows <unknown> (" + std::string(server ? "Server " : "") +
                   std::to_string(major) + "." + std::to_string(minor) + ")"};
}

namespace {

// Returns the value from the first line starting with name followed by "=". One pair of matching
// outer quotes is removed and no escapes are undone; an absent field gives an empty string.
// Because of the prefix test, "NAME" does not match a "PRETTY_NAME=" line.
std::string ReleaseField(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(name + "=")) {
            std::string value = line.substr(name.size() + 1);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

} // namespace

// Prefers PRETTY_NAME. Otherwise it uses NAME (or "Linux"), followed by VERSION or else VERSION_ID
// when one is present. The code is 0 in every case.
OsName LinuxOsName(const std::optional<std::string>& osRelease) {
    if (!osRelease) {
        return {0, "Linux"};
    }
    const std::string pretty = ReleaseField(*osRelease, "PRETTY_NAME");
    if (!pretty.empty()) {
        return {0, pretty};
    }
    std::string name = ReleaseField(*osRelease, "NAME");
    if (name.empty()) {
        name = "Linux";
    }
    std::string version = ReleaseField(*osRelease, "VERSION");
    if (version.empty()) {
        version = ReleaseField(*osRelease, "VERSION_ID");
    }
    return {0, version.empty() ? name : name + " " + version};
}

bool IsServerRelease(const std::optional<std::string>& osRelease) {
    // Any VARIANT_ID containing lowercase "server" counts. No os-release text means not a server.
    return osRelease && ReleaseField(*osRelease, "VARIANT_ID").find("server") != std::string::npos;
}

} // namespace tavlets::config

#include "TStartPlan.h"

#include "common/TCodePage.h"

#include <algorithm>

namespace tavlets::shell {

bool StartsHidden(const TCommandLine& line, const TShellSettings& settings) {
    return line.Hide() || (settings.ProgHotKey != 0 && !settings.ShowEditor && !line.Show());
}

std::vector<std::string> FilesToOpen(const std::vector<std::string>& configured,
                                     const std::vector<std::string>& fromCommandLine,
                                     const std::function<bool(const std::string&)>& exists) {
    if (fromCommandLine.empty()) {
        return configured;
    }
    std::vector<std::string> files = configured;
    for (const std::string& file : fromCommandLine) {
        if (exists(file)) {
            files.push_back(file);
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

std::vector<std::string> OpenListedFiles(const std::vector<std::string>& listed,
                                         const std::function<bool(std::string&)>& open) {
    std::vector<std::string> kept;
    for (const std::string& entry : listed) {
        std::string path = entry;
        if (!open(path)) {
            path = entry;
        }
        const bool twice = std::any_of(kept.begin(), kept.end(), [&](const std::string& k) {
            return AnsiCodePage().SameText(k, path);
        });
        if (!twice) {
            kept.push_back(path);
        }
    }
    return kept;
}

} // namespace tavlets::shell

#pragma once
// The find and replace texts of the find dialog and their histories, as the
// settings keep them ("Search History": the last text and the earlier texts,
// one per line, newest first). Texts are UTF-8 here; the settings hold them
// in the ANSI code page.

#include <string>
#include <vector>

namespace tavlets::config {
class TConfigManager;
}

namespace tavlets::ui {

struct TSearchHistory {
    std::string findText;
    std::vector<std::string> findHistory;
    std::string replaceText;
    std::vector<std::string> replaceHistory;
    int maxHistory = 10; // "Max Search History", 0 to 50

    // A text that was used: an equal entry moves to the top, a new one is put
    // there. Empty texts are not kept.
    static void Use(std::vector<std::string>& history, const std::string& text);
    // The first max entries joined with CR LF.
    static std::string Join(const std::vector<std::string>& history, int max);
    // Lines separated by CR LF (a lone LF counts too); empty lines are dropped.
    static std::vector<std::string> Split(const std::string& text);
};

// From the settings of group "Search History".
TSearchHistory LoadSearchHistory(const config::TConfigManager& settings);
// Into the settings, and the group saved.
void SaveSearchHistory(config::TConfigManager& settings, const TSearchHistory& history);

} // namespace tavlets::ui

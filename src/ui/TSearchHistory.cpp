#include "TSearchHistory.h"

#include "common/TCodePage.h"
#include "config/TConfigManager.h"

#include <algorithm>

namespace tavlets::ui {

namespace {

constexpr int kSearchHistoryGroup = 19;
constexpr int kMostHistory = 50;

std::string ToUtf8(const std::string& ansi) {
    return AnsiCodePage().ToUtf8(ansi);
}
std::string ToAnsi(const std::string& utf8) {
    return AnsiCodePage().FromUtf8(utf8);
}

} // namespace

void TSearchHistory::Use(std::vector<std::string>& history, const std::string& text) {
    if (text.empty()) {
        return;
    }
    std::erase(history, text);
    history.insert(history.begin(), text);
}

std::string TSearchHistory::Join(const std::vector<std::string>& history, int max) {
    std::string out;
    const auto count = std::min<std::size_t>(history.size(), std::max(max, 0));
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += "\r\n";
        }
        out += history[i];
    }
    return out;
}

std::vector<std::string> TSearchHistory::Split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    return lines;
}

TSearchHistory LoadSearchHistory(const config::TConfigManager& settings) {
    TSearchHistory h;
    h.findText = ToUtf8(settings.Text("Editor Search Text"));
    h.findHistory = TSearchHistory::Split(ToUtf8(settings.Text("Editor Search History")));
    h.replaceText = ToUtf8(settings.Text("Editor Replace Text"));
    h.replaceHistory = TSearchHistory::Split(ToUtf8(settings.Text("Editor Replace History")));
    h.maxHistory = std::clamp(settings.MaxSearchHistory(), 0, kMostHistory);
    return h;
}

void SaveSearchHistory(config::TConfigManager& settings, const TSearchHistory& history) {
    const int max = std::clamp(history.maxHistory, 0, kMostHistory);
    settings.SetText("Editor Search Text", ToAnsi(history.findText));
    settings.SetText("Editor Search History",
                     ToAnsi(TSearchHistory::Join(history.findHistory, max)));
    settings.SetText("Editor Replace Text", ToAnsi(history.replaceText));
    settings.SetText("Editor Replace History",
                     ToAnsi(TSearchHistory::Join(history.replaceHistory, max)));
    settings.SaveSettings(kSearchHistoryGroup);
}

} // namespace tavlets::ui

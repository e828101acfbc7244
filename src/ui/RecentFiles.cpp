/*
 * Keeps the recent-file list at its fixed size. AddToMru rotates entries in place rather than
 * inserting, so the list never grows or shrinks, and ReopenEntries filters out the blank places
 * for display.
 */
#include "RecentFiles.h"

#include "common/TCodePage.h"

#include <algorithm>

namespace tavlets::ui {

namespace {

// Empty text, or text made only of spaces and control bytes, is blank.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

} // namespace

void AddToMru(std::vector<std::string>& list, const std::string& path) {
    if (IsBlank(path) || list.empty()) {
        return;
    }
    auto found = std::find_if(list.begin(), list.end(), [&](const std::string& entry) {
        // Matching ignores case by the rules of the ANSI code page.
        return AnsiCodePage().SameText(entry, path);
    });
    if (found == list.end()) {
        found = list.end() - 1; // the last entry falls off
    }
    // Shifts the entries before found down one place, over found. Example: [A,B,C,D] with C gives
    // [C,A,B,D]; with a new E it gives [E,A,B,C].
    std::move_backward(list.begin(), found, found + 1);
    list.front() = path;
}

std::vector<std::string> ReopenEntries(const std::vector<std::string>& list) {
    std::vector<std::string> entries;
    for (const std::string& entry : list) {
        if (!IsBlank(entry)) {
            entries.push_back(entry);
        }
    }
    return entries;
}

} // namespace tavlets::ui

#pragma once
// Find in the main window's tavlet list: the kept find text and the search
// for the next row whose name, or failing that whose stored replacement text
// (rich-text codes as stored), holds it. The search never wraps.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavlets::ui {

// The texts of one list row, in the ANSI code page.
struct TListRowText {
    std::string_view name;
    std::string_view text;
};

inline constexpr const char* kListEndMessage = "Reached the end of the list";
inline constexpr const char* kListEndCaption = "Search Results";

class TListFind {
public:
    using RowText = std::function<TListRowText(int row)>;

    // Keeps the text (ANSI), upper-cased when case is to be ignored. The
    // main window then runs FindNext.
    void SetFindText(std::string_view ansiText, bool matchCase);

    // The first matching row after focusedRow (-1 when no row has the focus:
    // the search starts at row 0); nothing at the end of the list.
    std::optional<int> FindNext(int focusedRow, int rowCount, const RowText& row);

    // Find Next stays disabled until the first search.
    bool Enabled() const { return enabled_; }
    const std::string& FindText() const { return text_; }
    bool MatchCase() const { return matchCase_; }

    // Whether one row's texts hold the kept text.
    bool Matches(const TListRowText& row) const;

private:
    std::string text_;
    bool matchCase_ = false;
    bool enabled_ = false;
};

} // namespace tavlets::ui

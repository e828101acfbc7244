#include "TListFind.h"

#include "common/TCodePage.h"

namespace tavlets::ui {

void TListFind::SetFindText(std::string_view ansiText, bool matchCase) {
    matchCase_ = matchCase;
    text_ = matchCase ? std::string(ansiText) : AnsiCodePage().UpperCase(ansiText);
}

bool TListFind::Matches(const TListRowText& row) const {
    if (text_.empty()) {
        return false; // an empty find text finds nothing, as in the editor
    }
    const auto holds = [this](std::string_view s) {
        if (matchCase_) {
            return s.find(text_) != std::string_view::npos;
        }
        return AnsiCodePage().UpperCase(s).find(text_) != std::string::npos;
    };
    return holds(row.name) || holds(row.text);
}

std::optional<int> TListFind::FindNext(int focusedRow, int rowCount, const RowText& row) {
    enabled_ = true;
    for (int r = focusedRow < 0 ? 0 : focusedRow + 1; r < rowCount; ++r) {
        if (Matches(row(r))) {
            return r;
        }
    }
    return std::nullopt;
}

} // namespace tavlets::ui

#pragma once
// What the tavlet list shows in each column of a row. Texts are returned in
// the ANSI code page, as the rows hold them.

#include "common/SuffixLetters.h"
#include "common/TMemRec.h"
#include "engine/TFormatSettings.h"

#include <string>
#include <string_view>

namespace tavlets::ui {

inline constexpr int ListColumnCount = 7;

// The list's column captions: "#", "Tavlet", "Replacement Keys", ...
const char* ListColumnCaption(int column);

// The replacement as the list shows it: empty for a blank text, the plain text
// of a rich-text document (any text holding "\rtf"), else the text as stored;
// "ERROR" when it cannot be read.
std::string ListTextOf(std::string_view stored);

// The text of one cell.
std::string ListCellText(const TMemRec& row, int column, const SuffixLetters& letters,
                         const engine::TFormatSettings& format);

// The sort method ("Sort Method") a click on a column sets.
int SortMethodOfColumn(int column);

} // namespace tavlets::ui

#include "TavletRowText.h"

#include "common/RtfReader.h"
#include "engine/FormatDateTime.h"
#include "store/TavletSort.h"

#include <cmath>
#include <exception>

namespace tavlets::ui {

namespace {

const char* const kCaptions[ListColumnCount] = {
    "#", "Tavlet", "Replacement Keys", "Suffixes", "Modified", "Scope", "Notes"};

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) > ' ') {
            return false;
        }
    }
    return true;
}

} // namespace

const char* ListColumnCaption(int column) {
    return column >= 0 && column < ListColumnCount ? kCaptions[column] : "";
}

std::string ListTextOf(std::string_view stored) {
    if (IsBlank(stored)) {
        return {};
    }
    if (stored.find("\\rtf") == std::string_view::npos) {
        return std::string(stored);
    }
    try {
        RtfReader reader{std::string(stored)};
        return reader.Text();
    } catch (const std::exception&) {
        return "ERROR";
    }
}

std::string ListCellText(const TMemRec& row, int column, const SuffixLetters& letters,
                         const engine::TFormatSettings& format) {
    switch (column) {
    case 0:
        return std::to_string(static_cast<std::int64_t>(row.RecordId) + 1);
    case 1:
        return std::string(row.Name.View());
    case 2:
        return row.ReplLen > 0 ? ListTextOf(row.Replacement()) : std::string();
    case 3:
        return store::SuffixKeysText(row, letters);
    case 4:
        // The time is left out when it is exactly midnight.
        return engine::FormatDateTime(std::floor(row.Modified) == row.Modified ? "ddddd" : "c",
                                      row.Modified, format);
    case 5:
        return row.GlobalScope ? "Global" : "Window";
    case 6:
        return std::string(row.NotesHead.View());
    default:
        return {};
    }
}

int SortMethodOfColumn(int column) {
    static const int kMethods[ListColumnCount] = {
        store::colId,       store::colName,  store::colText, store::colSuffixes,
        store::colModified, store::colScope, store::colNotes};
    return column >= 0 && column < ListColumnCount ? kMethods[column] : store::colName;
}

} // namespace tavlets::ui

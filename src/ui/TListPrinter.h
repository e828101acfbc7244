#pragma once
// The tavlet list on paper: per page a header with the file's path and the
// page number, then one line per tavlet with its name and the first 50
// characters of its text (line breaks shown as single spaces).

#include "common/TMemRecArray.h"

#include <QColor>
#include <QFont>
#include <QPagedPaintDevice>

#include <string>
#include <string_view>

namespace tavlets::config {
class TConfigManager;
}

namespace tavlets::ui {

// The printer font as the settings hold it ("Name", "Size", "Color", "Bold",
// "Italics", "Underline", "Strikeout" of the printer group).
struct PrinterFont {
    QFont Font;
    QColor Colour;
};
PrinterFont PrinterFontFrom(const config::TConfigManager& config);
void StorePrinterFont(config::TConfigManager& config, const QFont& font, const QColor& colour);

class TListPrinter {
public:
    TListPrinter(const TMemRecArray& rows, std::string filePath, PrinterFont font)
        : rows_(rows), filePath_(std::move(filePath)), font_(std::move(font)) {}

    // Prints every row on device; false with error set when the device could
    // not be painted on. Pages() tells how many pages were printed.
    bool Print(QPagedPaintDevice& device);
    const std::string& Error() const { return error_; }
    int Pages() const { return pages_; }

    // What a row shows of a stored text: the text as the list shows it, its
    // first 50 characters, each CR a space and no LF.
    static std::string RowText(std::string_view stored);

private:
    const TMemRecArray& rows_;
    std::string filePath_;
    PrinterFont font_;
    std::string error_;
    int pages_ = 0;
};

} // namespace tavlets::ui

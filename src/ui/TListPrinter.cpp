#include "TListPrinter.h"

#include "SettingColour.h"
#include "TavletRowText.h"

#include "common/TCodePage.h"
#include "config/TConfigManager.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace tavlets::ui {

namespace {

constexpr std::size_t kRowTextLength = 50;

QString FromAnsi(std::string_view text) {
    return QString::fromStdString(AnsiCodePage().ToUtf8(std::string(text)));
}

// Text with its top left corner at (x, y), as the page's rows are measured.
void TextOut(QPainter& painter, int x, int y, const QString& text) {
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// "$00BBGGRR" as stored, from a colour.
std::int32_t StoredColour(const QColor& colour) {
    return std::int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

} // namespace

PrinterFont PrinterFontFrom(const config::TConfigManager& config) {
    PrinterFont font;
    font.Font = QFont(QString::fromStdString(config.Text("Name")));
    const int size = config.Integer("Size");
    font.Font.setPointSize(size > 0 ? size : 8);
    font.Font.setBold(config.Boolean("Bold"));
    font.Font.setItalic(config.Boolean("Italics"));
    font.Font.setUnderline(config.Boolean("Underline"));
    font.Font.setStrikeOut(config.Boolean("Strikeout"));
    font.Colour = SettingColour(config.Integer("Color"), QGuiApplication::palette());
    return font;
}

void StorePrinterFont(config::TConfigManager& config, const QFont& font, const QColor& colour) {
    config.SetText("Name", font.family().toStdString());
    config.SetInteger("Size", font.pointSize() > 0 ? font.pointSize() : 8);
    config.SetInteger("Color", StoredColour(colour));
    config.SetBoolean("Bold", font.bold());
    config.SetBoolean("Italics", font.italic());
    config.SetBoolean("Underline", font.underline());
    config.SetBoolean("Strikeout", font.strikeOut());
}

std::string TListPrinter::RowText(std::string_view stored) {
    std::string shown = ListTextOf(stored);
    if (shown.size() > kRowTextLength) {
        shown.resize(kRowTextLength);
    }
    std::string row;
    for (const char c : shown) {
        if (c == '\r') {
            row += ' ';
        } else if (c != '\n') {
            row += c;
        }
    }
    return row;
}

bool TListPrinter::Print(QPagedPaintDevice& device) {
    error_.clear();
    pages_ = 0;
    QPainter painter;
    if (!painter.begin(&device)) {
        error_ = "The printer could not be started.";
        return false;
    }
    const int pageWidth = device.width();
    const int pageHeight = device.height();
    const int left = pageWidth / 17;
    const int top = pageHeight / 22;

    QFont header(QStringLiteral("Tahoma"));
    header.setPointSize(8);
    QFont headerBold = header;
    headerBold.setBold(true);
    QFont body = font_.Font;

    painter.setFont(body);
    const int column = 14 * painter.fontMetrics().horizontalAdvance(QLatin1Char('W'));
    const int rowHeight = painter.fontMetrics().height();

    int page = 1;
    // The header of a page; the y of its first row.
    const auto printHeader = [&]() {
        painter.setPen(Qt::black);
        painter.setFont(headerBold);
        const QString label = QStringLiteral("Tavlet File:");
        TextOut(painter, left, top, label);
        const int pathX =
            left + painter.fontMetrics().horizontalAdvance(label + QStringLiteral("  "));
        painter.setFont(header);
        TextOut(painter, pathX, top, QString::fromStdString(filePath_));
        const QString number = QString::number(page);
        TextOut(painter, (pageWidth - painter.fontMetrics().horizontalAdvance(number)) / 2,
                top * 21, number);
        const int first = left + 2 * QFontMetrics(headerBold, &device).height();
        painter.setFont(body);
        painter.setPen(font_.Colour);
        return first;
    };

    int y = printHeader();
    for (int i = 0; i < rows_.Count(); ++i) {
        const TMemRec& row = rows_.Get(i);
        TextOut(painter, 1, y, FromAnsi(row.Name.View()));
        TextOut(painter, column, y, FromAnsi(RowText(row.Replacement())));
        y += rowHeight;
        if (y >= top * 20 && i + 1 < rows_.Count()) {
            if (!device.newPage()) {
                error_ = "A new page could not be started.";
                painter.end();
                pages_ = page;
                return false;
            }
            ++page;
            y = printHeader();
        }
    }
    pages_ = page;
    if (!painter.end()) {
        error_ = "The document could not be finished.";
        return false;
    }
    return true;
}

} // namespace tavlets::ui

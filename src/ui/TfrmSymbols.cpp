/*
 * Runs the Insert Symbol dialog, a fixed 16-by-8 grid in which each cell shows SymbolText of
 * SymbolCode. A click records the cell's code and its UTF-8 text; a double-click does the same and
 * accepts. "Alt-Key Sequence" calls runAltKey with a preset built from the chosen code. On its OK
 * the result becomes an ALTKEYP command and the dialog accepts. Execute returns a result only when
 * the dialog was accepted and the result is not empty.
 */
#include "TfrmSymbols.h"

#include "DialogSupport.h"
#include "THelp.h"
#include "TfrmAltKey.h"
#include "common/TCodePage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavlets::ui {

// The code becomes one byte, which is converted from the ANSI code page to UTF-8; for code 200
// that is the single byte 200.
std::string SymbolText(int code) {
    return AnsiCodePage().ToUtf8(std::string(1, static_cast<char>(code)));
}

// For code 233 the preset is "0233".
std::string AltKeyPreset(int code) {
    return "0" + std::to_string(code);
}

TfrmSymbols::TfrmSymbols(QWidget* parent, UserPrompt& prompt, bool hexEntry) : QDialog(parent) {
    InstallHelpKey(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Insert Symbol"));
    // prompt is captured by reference, so it must outlive the dialog. hexEntry is handed on to
    // TfrmAltKey.
    runAltKey = [this, &prompt, hexEntry](const std::string& preset) {
        return TfrmAltKey::Execute(this, prompt, preset, hexEntry);
    };

    grid = new QTableWidget(kSymbolRows, kSymbolColumns, this);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    grid->setFont(font);
    for (int c = 0; c < kSymbolColumns; ++c) {
        grid->setColumnWidth(c, 26);
        for (int r = 0; r < kSymbolRows; ++r) {
            auto* item = new QTableWidgetItem(Q(SymbolText(SymbolCode(c, r))));
            item->setTextAlignment(Qt::AlignCenter);
            grid->setItem(r, c, item);
        }
    }
    for (int r = 0; r < kSymbolRows; ++r) {
        grid->setRowHeight(r, 26);
    }
    // Each cell is 26 px, plus the frame on both sides, so the grid exactly fits its cells with
    // the scroll bars off. The width is 16 × 26 = 416 plus two frame widths.
    grid->setFixedSize(26 * kSymbolColumns + 2 * grid->frameWidth(),
                       26 * kSymbolRows + 2 * grid->frameWidth());
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No cell is current at the start, so code_ stays empty until a click. OK without a click
    // therefore makes Execute return nothing.
    grid->clearSelection();
    grid->setCurrentItem(nullptr);

    btnAltKey = new QPushButton(QStringLiteral("&Alt-Key Sequence"), this);
    btnAltKey->setAutoDefault(false);
    auto* buttons = OkCancelButtons(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnAltKey);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(bottom);

    // Qt's signals pass (row, column), while SelectCell takes (column, row), hence the swap.
    connect(grid, &QTableWidget::cellClicked, this,
            [this](int row, int column) { SelectCell(column, row); });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        SelectCell(column, row);
        accept();
    });
    connect(btnAltKey, &QPushButton::clicked, this, &TfrmSymbols::AltKeyClicked);
}

void TfrmSymbols::SelectCell(int column, int row) {
    // A cell out of range is ignored and the previous choice is kept.
    if (column < 0 || column >= kSymbolColumns || row < 0 || row >= kSymbolRows) {
        return;
    }
    code_ = SymbolCode(column, row);
    result_ = SymbolText(*code_);
    grid->setCurrentCell(row, column);
}

void TfrmSymbols::AltKeyClicked() {
    // With no cell chosen the preset is empty. An accepted Alt-key step replaces any character
    // that was chosen.
    const auto keys = runAltKey(code_ ? AltKeyPreset(*code_) : std::string());
    if (keys) {
        result_ = "<ALTKEYP:" + *keys + ">";
        accept();
    }
}

std::optional<std::string> TfrmSymbols::Execute(QWidget* parent, UserPrompt& prompt,
                                                bool hexEntry) {
    TfrmSymbols dialog(parent, prompt, hexEntry);
    if (dialog.exec() != QDialog::Accepted || dialog.Result().empty()) {
        return std::nullopt;
    }
    return dialog.Result();
}

} // namespace tavlets::ui

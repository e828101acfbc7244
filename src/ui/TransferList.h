#pragma once
// The list of tavlets the import and export dialogs choose from: the columns
// "Tavlet", "Replacement Keys" (the text as the main window shows it) and
// "Suffixes", with rows selected several at a time.

#include "common/SuffixLetters.h"
#include "common/TMemRec.h"

#include <QLabel>
#include <QTreeWidget>

namespace tavlets::ui {

QTreeWidget* MakeTransferList(QWidget* parent);

// A row for the tavlet; data(0, Qt::UserRole) holds index.
void AddTransferRow(QTreeWidget* list, const TMemRec& row, const SuffixLetters& letters, int index);

// Selects every row, saying so in status meanwhile (a long list takes a while).
void SelectAllTransferRows(QTreeWidget* list, QLabel* status);

// The indexes of the selected rows, in list order.
std::vector<int> SelectedTransferRows(const QTreeWidget* list);

} // namespace tavlets::ui

#include "TransferList.h"

#include "TWaitCursor.h"
#include "TavletRowText.h"

#include "common/TCodePage.h"
#include "store/TavletSort.h"

#include <QHeaderView>

namespace tavlets::ui {

QTreeWidget* MakeTransferList(QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("lvwTavlets"));
    list->setColumnCount(3);
    list->setHeaderLabels(
        {QStringLiteral("Tavlet"), QStringLiteral("Replacement Keys"), QStringLiteral("Suffixes")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, 80);
    list->setColumnWidth(1, 340);
    list->setColumnWidth(2, 60);
    return list;
}

void AddTransferRow(QTreeWidget* list, const TMemRec& row, const SuffixLetters& letters,
                    int index) {
    const TCodePage& cp = AnsiCodePage();
    std::string text = ListTextOf(row.Replacement());
    // One line per row: line breaks show as spaces.
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    auto* item = new QTreeWidgetItem(
        {QString::fromStdString(cp.ToUtf8(row.Name.Str())), QString::fromStdString(cp.ToUtf8(text)),
         QString::fromStdString(cp.ToUtf8(store::SuffixKeysText(row, letters)))});
    item->setData(0, Qt::UserRole, index);
    list->addTopLevelItem(item);
}

std::vector<int> SelectedTransferRows(const QTreeWidget* list) {
    std::vector<int> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->isSelected()) {
            rows.push_back(item->data(0, Qt::UserRole).toInt());
        }
    }
    return rows;
}

void SelectAllTransferRows(QTreeWidget* list, QLabel* status) {
    const TWaitCursor wait;
    status->setText(QStringLiteral("Selecting, please wait ..."));
    list->selectAll();
    status->clear();
}

} // namespace tavlets::ui

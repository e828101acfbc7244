#include "TTavletListView.h"

#include "TTavletListModel.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tavlets::ui {

TTavletListView::TTavletListView(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("lvwKeys"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
}

void TTavletListView::SetTavletModel(TTavletListModel* model) {
    tavlets_ = model;
    setModel(model);
}

QList<int> TTavletListView::SelectedRows() const {
    QList<int> rows;
    if (selectionModel() == nullptr) {
        return rows;
    }
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TTavletListView::FocusedRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TTavletListView::keyboardSearch(const QString& search) {
    if (tavlets_ == nullptr || search.isEmpty()) {
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastKeyTime_ > 1000) {
        search_.clear();
    }
    lastKeyTime_ = now;
    search_ += search;
    const int row = tavlets_->FindByNamePrefix(search_);
    if (row >= 0) {
        const QModelIndex index = model()->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        scrollTo(index);
    }
}

void TTavletListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Delete:
        emit DeletePressed();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit EnterPressed();
        event->accept();
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void TTavletListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (!index.isValid()) {
            // A double click on the empty part: no row has the focus.
            selectionModel()->clearCurrentIndex();
            clearSelection();
        }
        emit DoubleClicked();
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void TTavletListView::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuAt(event->globalPos());
    event->accept();
}

void TTavletListView::startDrag(Qt::DropActions supported) {
    if (!MakeDragData || SelectedRows().isEmpty()) {
        return;
    }
    QMimeData* mime = MakeDragData();
    if (mime == nullptr) {
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(supported & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
}

} // namespace tavlets::ui

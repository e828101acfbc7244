#pragma once
// The tavlet list (lvwKeys): report style with grid lines, whole rows
// selected, several at once. Keys and clicks become signals for the main
// window: Delete, Enter, a double click (also on the empty part of the list),
// the right button. Typing searches the names by prefix. Dragged rows travel
// as the MIME data the main window makes.

#include <QMimeData>
#include <QTableView>

#include <functional>

namespace tavlets::ui {

class TTavletListModel;

class TTavletListView : public QTableView {
    Q_OBJECT
public:
    explicit TTavletListView(QWidget* parent = nullptr);

    void SetTavletModel(TTavletListModel* model);
    // The rows selected, in ascending order.
    QList<int> SelectedRows() const;
    // The focused row, or -1.
    int FocusedRow() const;

    // Makes the MIME data of a drag of the selected rows; nothing stops the drag.
    std::function<QMimeData*()> MakeDragData;

    void keyboardSearch(const QString& search) override;

signals:
    void DeletePressed();
    void EnterPressed();
    void DoubleClicked();
    void ContextMenuAt(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supported) override;

private:
    TTavletListModel* tavlets_ = nullptr;
    QString search_;
    qint64 lastKeyTime_ = 0;
};

} // namespace tavlets::ui

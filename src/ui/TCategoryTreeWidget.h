#pragma once
// The category tree of the open tavlet files as a Qt tree: one root per file
// ("All Categories (name)"), its "* Unassigned *" node and the categories,
// whose children are read from the file only when a node is first expanded.
// Siblings keep the tree's order: "* Unassigned *" last, the others by caption
// in the locale's case-insensitive order.
//
// Every item carries its state index (a category id, -1 unassigned, -2 the
// file's root) and its data (the file's index in the database's list).
// The main window's TCategoryTreeView and the new-category dialog both use it.

#include <QTreeWidget>

#include <cstdint>
#include <string>

namespace tavlets::store {
class TDatabase;
struct TCategoryNode;
} // namespace tavlets::store

namespace tavlets::ui {

class TCategoryTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    // Item data roles.
    static constexpr int StateRole = Qt::UserRole + 1;    // std::int32_t
    static constexpr int FileRole = Qt::UserRole + 2;     // int
    static constexpr int LoadedRole = Qt::UserRole + 3;   // children read from the file
    static constexpr int ImageRole = Qt::UserRole + 4;    // 7 for every node
    static constexpr int SelImageRole = Qt::UserRole + 5; // 8 for every node

    explicit TCategoryTreeWidget(store::TDatabase& db, QWidget* parent = nullptr);

    // Clears the tree and adds a root with its unassigned node per open file.
    void Rebuild();
    // The node of a category of a file (-2 its root, -1 its unassigned node),
    // expanding the nodes above it on the way; nullptr when there is none.
    QTreeWidgetItem* FindCategoryItem(const std::string& path, std::int32_t categoryId);
    // Selects that node, or the first node of the tree when there is none.
    QTreeWidgetItem* SelectCategory(const std::string& path, std::int32_t categoryId);
    // Reads a node's children from its file unless that was done already.
    void EnsureLoaded(QTreeWidgetItem* item);
    // Reads them again (after the categories of the file changed).
    void Reload(QTreeWidgetItem* item);
    // Loads and expands every node.
    void ExpandEverything();

    static std::int32_t StateOf(const QTreeWidgetItem* item);
    static int FileOf(const QTreeWidgetItem* item);
    static bool IsLoaded(const QTreeWidgetItem* item);
    QTreeWidgetItem* RootOfFile(int fileIndex) const;
    QTreeWidgetItem* ChildWithState(QTreeWidgetItem* parent, std::int32_t state);
    // The width the tree needs to show the names of its shown nodes whole,
    // frame and a vertical scroll bar included.
    int NamesWidth() const;
    // A new category node under parent, in its sorted place.
    QTreeWidgetItem* AddCategoryItem(QTreeWidgetItem* parent, const std::string& ansiName,
                                     std::int32_t id);

protected:
    store::TDatabase& db_;

private:
    QTreeWidgetItem* MakeItem(const store::TCategoryNode& node);
    void OnItemExpanded(QTreeWidgetItem* item);
};

} // namespace tavlets::ui

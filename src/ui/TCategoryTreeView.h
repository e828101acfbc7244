#pragma once
// The main window's category tree (tvwCats): selecting a node makes its file and
// category current, the pop-up menu and the Category menu create, rename and
// delete categories, and drag and drop moves a category under another one or
// tavlets dragged from the list into a category.
//
// Questions go through UserPrompt, the new-category dialog through a
// replaceable function, so tests answer both without a modal window.

#include "TCategoryTreeWidget.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QMenu;

namespace tavlets {
class UserPrompt;
}
namespace tavlets::store {
struct DatabaseSettings;
}

namespace tavlets::ui {

// What the new-category dialog returns: the name as typed, the parent's state
// index (-2 puts it at the top level) and the full path of the file.
struct TNewCategoryChoice {
    std::string Name; // UTF-8
    std::int32_t ParentId = -2;
    std::string FilePath;
};

class TCategoryTreeView : public TCategoryTreeWidget {
    Q_OBJECT
public:
    // The MIME type of a category dragged inside the tree.
    static const QString CategoryMimeType; // "application/x-tavlets-category"

    using NewCategoryDialog = std::function<std::optional<TNewCategoryChoice>(QWidget* parent)>;
    // Same shape as AskText (TfrmSimpleText.h).
    using TextDialog = std::function<std::optional<std::string>(
        QWidget* parent, const std::string& caption, const std::string& prompt, int maxLength,
        const std::string& initial)>;

    TCategoryTreeView(store::TDatabase& db, store::DatabaseSettings& settings, UserPrompt& prompt,
                      QWidget* parent = nullptr);

    // Rebuilds the tree from the open files and selects the node of "Current
    // File" and "Current Category" (the first node when there is none). Used
    // at start and after files were opened, closed or reloaded. Emits nothing.
    void Refill();
    // Selects the node of ("Current File", "Current Category") again.
    void SelectCurrent();

    // Whether the current file may be changed: it is writable and neither
    // browse mode is on. Decides the commands and whether drops are taken.
    void SetEditable(bool editable);
    bool Editable() const { return editable_; }

    // The commands, for the Category menu and the toolbar as well.
    QAction* NewCategoryAction() const { return actNew_; }
    QAction* RenameCategoryAction() const { return actRename_; }
    QAction* DeleteCategoryAction() const { return actDelete_; }
    // The main window's Close File command, shown last in the pop-up menu.
    void SetCloseFileAction(QAction* action);
    QMenu* PopupMenu() const { return popup_; }

    // Replaces the dialog that asks for a new category (default: TfrmNewCat).
    void SetNewCategoryDialog(NewCategoryDialog dialog) { newDialog_ = std::move(dialog); }
    // The new name for Rename Category is asked with this (e.g. &AskText, which
    // keeps the edit to 25 characters); without one, with UserPrompt::EnterText.
    void SetTextDialog(TextDialog dialog) { textDialog_ = std::move(dialog); }

    // The commands themselves; each returns whether it changed the file.
    bool NewCategory();
    bool RenameCategory();
    bool DeleteCategory();

    // Drop rules, also used while dragging over a node.
    bool CanDropTavlets(const QMimeData* mime, const QTreeWidgetItem* target) const;
    bool CanDropCategory(const QMimeData* mime, const QTreeWidgetItem* target) const;

    // The selected node: its file index (-1 none) and state index.
    int SelectedFile() const;
    std::int32_t SelectedState() const;

signals:
    // The selected node now names another file or category ("Current File" and
    // "Current Category" hold it already): the list shows it, the settings
    // are saved. categoryId: -2 the whole file, -1 unassigned, else a category.
    void CurrentChanged(int fileIndex, std::int32_t categoryId);
    // Tavlets of a file were given another category (dropped here, or made
    // unassigned by deleting a category): the list is refreshed.
    void TavletsChanged(int fileIndex);
    // Categories of a file were added, renamed, moved or deleted.
    void CategoriesChanged(int fileIndex);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnCurrentItemChanged(QTreeWidgetItem* current);
    void UpdateCommands();
    bool DropTavlets(const QMimeData* mime, QTreeWidgetItem* target);
    bool DropCategory(const QMimeData* mime, QTreeWidgetItem* target);
    std::string PathOfFile(int fileIndex) const;
    bool IsCurrentFile(int fileIndex) const;

    store::DatabaseSettings& settings_;
    UserPrompt& prompt_;
    bool editable_ = true;
    NewCategoryDialog newDialog_;
    TextDialog textDialog_;
    QAction* actNew_;
    QAction* actRename_;
    QAction* actDelete_;
    QPointer<QAction> actClose_;
    QMenu* popup_;
};

} // namespace tavlets::ui

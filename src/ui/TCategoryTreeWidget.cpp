// TCategoryTreeWidget: filling, lazy loading and ordering of the category tree.

#include "TCategoryTreeWidget.h"

#include "common/TCatRec.h"
#include "common/TCodePage.h"
#include "store/TDatabase.h"

#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QHeaderView>
#include <QStyle>

#include <unordered_set>

namespace tavlets::ui {

namespace {

// The tree's order: "* Unassigned *" after every sibling, the others by caption
// with the locale's case-insensitive comparison.
class TCategoryItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override {
        const bool meUnassigned = TCategoryTreeWidget::StateOf(this) == CatUnassigned;
        const bool otherUnassigned = TCategoryTreeWidget::StateOf(&other) == CatUnassigned;
        if (meUnassigned != otherUnassigned) {
            return otherUnassigned;
        }
        static thread_local QCollator collator = [] {
            QCollator c;
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        const QString a = text(0);
        const QString b = other.text(0);
        const int byLocale = collator.compare(a, b);
        if (byLocale != 0) {
            return byLocale < 0;
        }
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }
};

QIcon CategoryIcon() {
    // Image 7 while not selected, image 8 while selected: a closed and an open folder.
    static const QIcon icon = [] {
        QIcon i;
        const QStyle* style = QApplication::style();
        const QIcon closed = style->standardIcon(QStyle::SP_DirClosedIcon);
        const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
        for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
            i.addPixmap(closed.pixmap(size), QIcon::Normal);
            i.addPixmap(open.pixmap(size), QIcon::Selected);
        }
        return i;
    }();
    return icon;
}

} // namespace

TCategoryTreeWidget::TCategoryTreeWidget(store::TDatabase& db, QWidget* parent)
    : QTreeWidget(parent), db_(db) {
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    connect(this, &QTreeWidget::itemExpanded, this, &TCategoryTreeWidget::OnItemExpanded);
}

int TCategoryTreeWidget::NamesWidth() const {
    // The names of the first column with their icons and the indentation of
    // their level.
    return sizeHintForColumn(0) + 2 * frameWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

std::int32_t TCategoryTreeWidget::StateOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, StateRole).toInt() : CatPlaceholder;
}

int TCategoryTreeWidget::FileOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, FileRole).toInt() : -1;
}

bool TCategoryTreeWidget::IsLoaded(const QTreeWidgetItem* item) {
    return item && item->data(0, LoadedRole).toBool();
}

QTreeWidgetItem* TCategoryTreeWidget::MakeItem(const store::TCategoryNode& node) {
    auto* item = new TCategoryItem();
    // A root's caption holds the file's name as the file system spells it;
    // category names are stored in the ANSI code page.
    const QString caption = node.StateIndex == CatTopLevel
                                ? QFile::decodeName(QByteArray::fromStdString(node.Caption))
                                : QString::fromStdString(AnsiCodePage().ToUtf8(node.Caption));
    item->setText(0, caption);
    item->setData(0, StateRole, node.StateIndex);
    item->setData(0, FileRole, node.Data);
    item->setData(0, ImageRole, node.ImageIndex);
    item->setData(0, SelImageRole, node.SelectedIndex);
    if (node.ImageIndex >= 0) {
        item->setIcon(0, CategoryIcon());
    }
    const bool hasChildren = !node.Children.empty();
    // Nothing below the unassigned node; a node whose only child is the
    // placeholder shows an expander and is read when first opened.
    item->setData(0, LoadedRole, node.StateIndex == CatUnassigned || !hasChildren);
    item->setChildIndicatorPolicy(node.StateIndex == CatTopLevel || hasChildren
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (node.StateIndex == CatTopLevel) {
        item->setData(0, LoadedRole, false);
        for (const auto& child : node.Children) {
            if (child->StateIndex != CatPlaceholder) {
                item->addChild(MakeItem(*child));
            }
        }
    }
    return item;
}

void TCategoryTreeWidget::Rebuild() {
    const QSignalBlocker block(this);
    setUpdatesEnabled(false);
    clear();
    store::TCategoryTree tree;
    db_.BuildCategoryTree(tree);
    for (const auto& root : tree.Roots) {
        addTopLevelItem(MakeItem(*root));
    }
    setUpdatesEnabled(true);
}

void TCategoryTreeWidget::Reload(QTreeWidgetItem* item) {
    if (!item || StateOf(item) == CatUnassigned) {
        return;
    }
    store::TCategoryNode node;
    node.StateIndex = StateOf(item);
    node.Data = FileOf(item);
    store::TCategoryTree scratch;
    db_.ExpandCategoryNode(scratch, node);

    const QSignalBlocker block(this);
    QTreeWidgetItem* current = currentItem();
    const bool currentBelow = [&] {
        for (QTreeWidgetItem* p = current ? current->parent() : nullptr; p; p = p->parent()) {
            if (p == item) {
                return true;
            }
        }
        return false;
    }();
    if (currentBelow) {
        setCurrentItem(item);
    }
    qDeleteAll(item->takeChildren());
    for (const auto& child : node.Children) {
        item->addChild(MakeItem(*child));
    }
    item->setData(0, LoadedRole, true);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TCategoryTreeWidget::EnsureLoaded(QTreeWidgetItem* item) {
    if (item && !IsLoaded(item)) {
        Reload(item);
    }
}

void TCategoryTreeWidget::OnItemExpanded(QTreeWidgetItem* item) {
    EnsureLoaded(item);
}

void TCategoryTreeWidget::ExpandEverything() {
    std::vector<QTreeWidgetItem*> todo;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        todo.push_back(topLevelItem(i));
    }
    while (!todo.empty()) {
        QTreeWidgetItem* item = todo.back();
        todo.pop_back();
        EnsureLoaded(item);
        item->setExpanded(true);
        for (int i = 0; i < item->childCount(); ++i) {
            todo.push_back(item->child(i));
        }
    }
}

QTreeWidgetItem* TCategoryTreeWidget::RootOfFile(int fileIndex) const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (FileOf(topLevelItem(i)) == fileIndex) {
            return topLevelItem(i);
        }
    }
    return nullptr;
}

QTreeWidgetItem* TCategoryTreeWidget::ChildWithState(QTreeWidgetItem* parent, std::int32_t state) {
    if (!parent) {
        return nullptr;
    }
    EnsureLoaded(parent);
    for (int i = 0; i < parent->childCount(); ++i) {
        if (StateOf(parent->child(i)) == state) {
            return parent->child(i);
        }
    }
    return nullptr;
}

QTreeWidgetItem* TCategoryTreeWidget::FindCategoryItem(const std::string& path,
                                                       std::int32_t categoryId) {
    const int index = path.empty() ? -1 : db_.IndexOfFile(path);
    QTreeWidgetItem* root = index >= 0 ? RootOfFile(index) : nullptr;
    if (!root) {
        return nullptr;
    }
    if (categoryId == CatTopLevel) {
        return root;
    }
    if (categoryId == CatUnassigned) {
        return ChildWithState(root, CatUnassigned);
    }
    // The chain of parents from the category up to the top level. A chain that
    // does not end there (a missing or circular parent) finds nothing.
    const TCatArray cats = db_.File(index).GetCategories();
    std::vector<std::int32_t> chain{categoryId};
    std::unordered_set<std::int32_t> seen{categoryId};
    for (;;) {
        const std::int32_t id = chain.back();
        const auto it =
            std::find_if(cats.begin(), cats.end(), [id](const TCatRec& c) { return c.ID == id; });
        if (it == cats.end()) {
            return nullptr;
        }
        if (it->ParentID == CatTopLevel) {
            break;
        }
        if (!seen.insert(it->ParentID).second) {
            return nullptr;
        }
        chain.push_back(it->ParentID);
    }
    QTreeWidgetItem* item = root;
    for (auto it = chain.rbegin(); it != chain.rend() && item; ++it) {
        item->setExpanded(true);
        item = ChildWithState(item, *it);
    }
    return item;
}

QTreeWidgetItem* TCategoryTreeWidget::SelectCategory(const std::string& path,
                                                     std::int32_t categoryId) {
    QTreeWidgetItem* item = FindCategoryItem(path, categoryId);
    if (!item) {
        item = topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
    }
    if (item) {
        setCurrentItem(item);
        scrollToItem(item);
    }
    return item;
}

QTreeWidgetItem* TCategoryTreeWidget::AddCategoryItem(QTreeWidgetItem* parent,
                                                      const std::string& ansiName,
                                                      std::int32_t id) {
    store::TCategoryNode node;
    node.Caption = ansiName;
    node.StateIndex = id;
    node.Data = FileOf(parent);
    node.ImageIndex = store::CategoryImage;
    node.SelectedIndex = store::CategorySelectedImage;
    QTreeWidgetItem* item = MakeItem(node);
    parent->addChild(item);
    parent->setData(0, LoadedRole, true);
    return item;
}

} // namespace tavlets::ui

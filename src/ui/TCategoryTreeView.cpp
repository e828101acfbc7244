// TCategoryTreeView: selection, category commands and drag and drop.

#include "TCategoryTreeView.h"

#include "TTavletDragData.h"
#include "TWaitCursor.h"
#include "TfrmNewCat.h"

#include "common/TCatRec.h"
#include "common/TCodePage.h"
#include "common/UserPrompt.h"
#include "platform/FileSystem.h"
#include "store/DatabaseSettings.h"
#include "store/TDatabase.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QMenu>
#include <QMimeData>

#include <exception>
#include <unordered_set>

namespace tavlets::ui {

namespace {

const std::string ProgramName = "Tavlets";
const std::string DeleteQuestion =
    "Are you sure you want to delete this category and all subcategories?\r\n"
    "(No macros will be deleted.)";

// A category dragged inside the tree: its file's path and its id.
struct CategoryDrag {
    std::string FilePath;
    std::int32_t Id = -1;
};

QByteArray EncodeCategory(const CategoryDrag& drag) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << QByteArray::fromStdString(drag.FilePath) << qint32(drag.Id);
    return bytes;
}

std::optional<CategoryDrag> DecodeCategory(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(TCategoryTreeView::CategoryMimeType)) {
        return std::nullopt;
    }
    QDataStream in(mime->data(TCategoryTreeView::CategoryMimeType));
    in.setVersion(QDataStream::Qt_6_0);
    QByteArray path;
    qint32 id = -1;
    in >> path >> id;
    if (in.status() != QDataStream::Ok || !in.atEnd() || path.isEmpty() || id < 0) {
        return std::nullopt;
    }
    return CategoryDrag{path.toStdString(), id};
}

std::string Trimmed(const std::string& s) {
    return QString::fromStdString(s).trimmed().toStdString();
}

// A category and all its subcategories at every depth, children before their
// parent, from the file's records. A circular chain is walked only once.
void CollectSubtree(const TCatArray& cats, std::int32_t id, std::unordered_set<std::int32_t>& seen,
                    std::vector<std::int32_t>& out) {
    if (!seen.insert(id).second) {
        return;
    }
    for (const TCatRec& c : cats) {
        if (c.ParentID == id && c.ID != id) {
            CollectSubtree(cats, c.ID, seen, out);
        }
    }
    out.push_back(id);
}

} // namespace

const QString TCategoryTreeView::CategoryMimeType =
    QStringLiteral("application/x-tavlets-category");

TCategoryTreeView::TCategoryTreeView(store::TDatabase& db, store::DatabaseSettings& settings,
                                     UserPrompt& prompt, QWidget* parent)
    : TCategoryTreeWidget(db, parent), settings_(settings), prompt_(prompt) {
    setObjectName("tvwCats");
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAutoExpandDelay(700);

    newDialog_ = [this](QWidget* owner) { return TfrmNewCat::Execute(owner, db_, settings_); };

    actNew_ = new QAction("&New Category", this);
    actNew_->setObjectName("dxNewCat");
    actRename_ = new QAction("&Rename Category", this);
    actRename_->setObjectName("dxRenameCat");
    actDelete_ = new QAction("&Delete Category", this);
    actDelete_->setObjectName("dxDelCat");
    connect(actNew_, &QAction::triggered, this, [this] { NewCategory(); });
    connect(actRename_, &QAction::triggered, this, [this] { RenameCategory(); });
    connect(actDelete_, &QAction::triggered, this, [this] { DeleteCategory(); });

    popup_ = new QMenu(this);
    popup_->addAction(actNew_);
    popup_->addAction(actRename_);
    popup_->addAction(actDelete_);

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnCurrentItemChanged(current); });
    UpdateCommands();
}

void TCategoryTreeView::SetCloseFileAction(QAction* action) {
    if (actClose_) {
        popup_->removeAction(actClose_);
    }
    // The separator goes with the first Close File action and stays.
    if (action && popup_->actions().size() == 3) {
        popup_->addSeparator();
    }
    actClose_ = action;
    if (action) {
        popup_->addAction(action);
    }
}

std::string TCategoryTreeView::PathOfFile(int fileIndex) const {
    return fileIndex >= 0 && fileIndex < db_.FileCount() ? db_.File(fileIndex).FileName()
                                                         : std::string();
}

bool TCategoryTreeView::IsCurrentFile(int fileIndex) const {
    return fileIndex >= 0 && db_.IndexOfFile(settings_.CurrentFile) == fileIndex;
}

int TCategoryTreeView::SelectedFile() const {
    const QTreeWidgetItem* item = currentItem();
    return item ? FileOf(item) : -1;
}

std::int32_t TCategoryTreeView::SelectedState() const {
    return StateOf(currentItem());
}

void TCategoryTreeView::Refill() {
    Rebuild();
    SelectCurrent();
}

void TCategoryTreeView::SelectCurrent() {
    {
        const QSignalBlocker block(this);
        SelectCategory(settings_.CurrentFile, settings_.CurrentCategory);
    }
    // When the remembered node is gone the first node is shown, and the
    // settings follow it so that they still name what the list shows.
    OnCurrentItemChanged(currentItem());
}

void TCategoryTreeView::SetEditable(bool editable) {
    editable_ = editable;
    UpdateCommands();
}

void TCategoryTreeView::OnCurrentItemChanged(QTreeWidgetItem* current) {
    if (current && StateOf(current) != CatPlaceholder) {
        const int file = FileOf(current);
        const std::int32_t state = StateOf(current);
        if (!IsCurrentFile(file) || settings_.CurrentCategory != state) {
            settings_.CurrentFile = PathOfFile(file);
            settings_.CurrentCategory = state;
            emit CurrentChanged(file, state);
        }
    }
    UpdateCommands();
}

void TCategoryTreeView::UpdateCommands() {
    const QTreeWidgetItem* item = currentItem();
    const std::int32_t state = StateOf(item);
    actNew_->setEnabled(editable_ && item && state != CatUnassigned && state != CatPlaceholder);
    actRename_->setEnabled(editable_ && item && state >= 0);
    actDelete_->setEnabled(editable_ && item && state >= 0);
}

// ---- Commands -------------------------------------------------------------------

bool TCategoryTreeView::NewCategory() {
    if (!editable_ || !newDialog_) {
        return false;
    }
    const std::optional<TNewCategoryChoice> choice = newDialog_(this);
    if (!choice || Trimmed(choice->Name).empty() || choice->ParentId == CatUnassigned) {
        return false;
    }
    const int fileIndex = db_.IndexOfFile(choice->FilePath);
    if (fileIndex < 0) {
        return false;
    }
    const std::string path = PathOfFile(fileIndex);
    const std::string name = AnsiCodePage().FromUtf8(choice->Name).substr(0, CategoryNameLength);
    std::int32_t id = -1;
    std::string failure;
    try {
        id = db_.NewCategory(path, name, choice->ParentId);
    } catch (const platform::FileIOError& e) {
        failure = std::string("\r\n") + e.what();
    }
    if (id < 0) {
        prompt_.ShowError(ProgramName, "The category, \"" + AnsiCodePage().ToUtf8(name) +
                                           "\", could not be created." + failure);
        return false;
    }
    QTreeWidgetItem* parent = FindCategoryItem(path, choice->ParentId);
    if (parent) {
        if (IsLoaded(parent) && !ChildWithState(parent, id)) {
            AddCategoryItem(parent, name, id);
        } else {
            EnsureLoaded(parent);
        }
        parent->setExpanded(true);
        if (QTreeWidgetItem* item = ChildWithState(parent, id)) {
            setCurrentItem(item);
            scrollToItem(item);
        }
    }
    emit CategoriesChanged(fileIndex);
    return true;
}

bool TCategoryTreeView::RenameCategory() {
    const QTreeWidgetItem* chosen = currentItem();
    if (!editable_ || StateOf(chosen) < 0) {
        return false;
    }
    // What the node names is taken before the dialog: the tree may be rebuilt
    // while it is open.
    const std::string path = PathOfFile(FileOf(chosen));
    const std::int32_t id = StateOf(chosen);
    const std::string caption = "Rename Category";
    const std::string question = "Enter new name for category:";
    const std::string current = chosen->text(0).toStdString();
    const std::optional<std::string> text =
        textDialog_ ? textDialog_(this, caption, question, int(CategoryNameLength), current)
                    : prompt_.EnterText(caption, question, current);
    if (!text || Trimmed(*text).empty()) {
        return false;
    }
    const int fileIndex = db_.IndexOfFile(path);
    if (fileIndex < 0) {
        return false;
    }
    const std::string name = AnsiCodePage().FromUtf8(*text).substr(0, CategoryNameLength);
    try {
        if (!db_.RenameCategory(path, id, name)) {
            return false;
        }
    } catch (const platform::FileIOError& e) {
        prompt_.ShowError(ProgramName,
                          std::string("The category could not be renamed:\r\n") + e.what());
        return false;
    }
    if (QTreeWidgetItem* item = FindCategoryItem(path, id)) {
        item->setText(0, QString::fromStdString(AnsiCodePage().ToUtf8(name)));
        if (item->parent()) {
            item->parent()->sortChildren(0, Qt::AscendingOrder);
        }
        scrollToItem(item);
    }
    emit CategoriesChanged(fileIndex);
    return true;
}

bool TCategoryTreeView::DeleteCategory() {
    const QTreeWidgetItem* chosen = currentItem();
    if (!editable_ || StateOf(chosen) < 0) {
        return false;
    }
    // What the node names is taken before the question: the tree may be
    // rebuilt while it is open.
    const std::string path = PathOfFile(FileOf(chosen));
    const std::int32_t id = StateOf(chosen);
    const std::int32_t parentState = StateOf(chosen->parent());
    if (prompt_.Ask(ProgramName + " Confirm Delete", DeleteQuestion, PromptButtons::YesNo,
                    PromptIcon::Question) != PromptAnswer::Yes) {
        return false;
    }
    const int fileIndex = db_.IndexOfFile(path);
    if (fileIndex < 0) {
        return false;
    }

    if (!db_.LockFile(path)) {
        db_.UnlockFile(path);
        return false;
    }
    std::string failure;
    try {
        // Every category below the chosen one, read from the file whether or
        // not the tree has shown it yet, and only now that the lock has read
        // again what another program changed; their tavlets become unassigned
        // first.
        std::vector<std::int32_t> doomed;
        std::unordered_set<std::int32_t> seen;
        CollectSubtree(db_.File(fileIndex).GetCategories(), id, seen, doomed);
        for (const std::int32_t each : doomed) {
            TMemRecArray rows;
            db_.ListTavlets(path, each, rows);
            for (int i = 0; i < rows.Count(); ++i) {
                TMemRec row = rows.Get(i);
                row.CategoryId = CatUnassigned;
                db_.UpdateTavletRecord(path, row.RecordId, row);
            }
            db_.DeleteCategory(path, each);
        }
        db_.UnlockFile(path); // writes the whole series, or raises
    } catch (const std::exception& e) {
        failure = e.what();
        db_.UnlockFile(path); // still held when the series failed: nothing of it is written
    }
    if (!failure.empty()) {
        prompt_.ShowError(ProgramName, "The category could not be deleted:\r\n" + failure);
    }

    // The branch is read again from the file, so the tree shows what is there
    // even after a failure part way.
    if (QTreeWidgetItem* parent = FindCategoryItem(path, parentState)) {
        Reload(parent);
        parent->setExpanded(true);
        setCurrentItem(parent);
        scrollToItem(parent);
    } else {
        SelectCurrent();
    }
    // The branch was read again with the tree's signals held: tell of the
    // new selection now.
    OnCurrentItemChanged(currentItem());
    emit TavletsChanged(fileIndex);
    emit CategoriesChanged(fileIndex);
    return true;
}

// ---- Pop-up menu ----------------------------------------------------------------

void TCategoryTreeView::contextMenuEvent(QContextMenuEvent* event) {
    // The node under the pointer is selected first, as a click would.
    if (QTreeWidgetItem* item = itemAt(event->pos())) {
        setCurrentItem(item);
    }
    UpdateCommands();
    popup_->popup(event->globalPos());
    event->accept();
}

// ---- Drag and drop --------------------------------------------------------------

bool TCategoryTreeView::CanDropTavlets(const QMimeData* mime, const QTreeWidgetItem* target) const {
    if (!editable_ || !target) {
        return false;
    }
    const std::int32_t state = StateOf(target);
    if (state == CatTopLevel || state == CatPlaceholder) {
        return false;
    }
    const std::optional<TTavletDragData> payload = TTavletDragData::FromMimeData(mime);
    if (!payload) {
        return false;
    }
    const int fileIndex = db_.IndexOfFile(payload->FileName);
    return IsCurrentFile(fileIndex) && FileOf(target) == fileIndex;
}

bool TCategoryTreeView::CanDropCategory(const QMimeData* mime,
                                        const QTreeWidgetItem* target) const {
    if (!editable_ || !target) {
        return false;
    }
    const std::int32_t state = StateOf(target);
    if (state == CatUnassigned || state == CatPlaceholder) {
        return false;
    }
    const std::optional<CategoryDrag> drag = DecodeCategory(mime);
    if (!drag || drag->Id == state) {
        return false;
    }
    const int fileIndex = db_.IndexOfFile(drag->FilePath);
    return IsCurrentFile(fileIndex) && FileOf(target) == fileIndex;
}

void TCategoryTreeView::startDrag(Qt::DropActions) {
    QTreeWidgetItem* item = currentItem();
    // Only categories move; a file's root and "* Unassigned *" stay put.
    if (!editable_ || StateOf(item) < 0) {
        return;
    }
    auto* mime = new QMimeData;
    mime->setData(CategoryMimeType, EncodeCategory({PathOfFile(FileOf(item)), StateOf(item)}));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(item->icon(0).pixmap(16, 16));
    drag->exec(Qt::MoveAction);
}

void TCategoryTreeView::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (editable_ && (TTavletDragData::HasFormat(mime) || mime->hasFormat(CategoryMimeType))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TCategoryTreeView::dragMoveEvent(QDragMoveEvent* event) {
    // Lets the view scroll and open nodes while the pointer rests on them.
    TCategoryTreeWidget::dragMoveEvent(event);
    const QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const QMimeData* mime = event->mimeData();
    if (CanDropTavlets(mime, target) || CanDropCategory(mime, target)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TCategoryTreeView::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const QMimeData* mime = event->mimeData();
    bool done = false;
    if (CanDropTavlets(mime, target)) {
        done = DropTavlets(mime, target);
    } else if (CanDropCategory(mime, target)) {
        done = DropCategory(mime, target);
    }
    if (done) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

bool TCategoryTreeView::DropTavlets(const QMimeData* mime, QTreeWidgetItem* target) {
    const std::optional<TTavletDragData> payload = TTavletDragData::FromMimeData(mime);
    const int fileIndex = FileOf(target);
    const std::string path = PathOfFile(fileIndex);
    const std::int32_t category = StateOf(target);
    TWaitCursor wait;
    if (!db_.LockFile(path)) {
        db_.UnlockFile(path);
        return false;
    }
    std::string failure;
    try {
        TMemRecArray rows;
        db_.ListTavlets(path, CatTopLevel, rows);
        for (const std::int32_t id : payload->TavletIds) {
            const int index = rows.IndexOfId(id);
            if (index < 0) {
                continue; // deleted meanwhile by another program
            }
            TMemRec row = rows.Get(index);
            row.CategoryId = category;
            db_.UpdateTavletRecord(path, id, row);
        }
        db_.UnlockFile(path); // writes the whole series, or raises
    } catch (const std::exception& e) {
        failure = e.what();
        db_.UnlockFile(path); // still held when the series failed: nothing of it is written
    }
    if (!failure.empty()) {
        prompt_.ShowError(ProgramName, "The tavlets could not be moved:\r\n" + failure);
    }
    emit TavletsChanged(fileIndex);
    return failure.empty();
}

bool TCategoryTreeView::DropCategory(const QMimeData* mime, QTreeWidgetItem* target) {
    const std::optional<CategoryDrag> drag = DecodeCategory(mime);
    const int fileIndex = FileOf(target);
    // The database refuses, with a message, a move under the category itself
    // or one of its subcategories.
    try {
        if (!db_.MoveCategory(PathOfFile(fileIndex), drag->Id, StateOf(target))) {
            return false;
        }
    } catch (const platform::FileIOError& e) {
        prompt_.ShowError(ProgramName,
                          std::string("The category could not be moved:\r\n") + e.what());
        return false;
    }
    Refill();
    emit CategoriesChanged(fileIndex);
    return true;
}

} // namespace tavlets::ui

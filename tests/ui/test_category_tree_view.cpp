// The main window's category tree driven as a widget: lazy loading, order,
// selection, the category commands with scripted answers and drag and drop.

#include "ActingPrompt.h"
#include "CategoryTreeFixture.h"

#include "TCategoryTreeView.h"
#include "TTavletDragData.h"

#include "platform/fake/FailingFileSystem.h"

#include <QAction>
#include <QDataStream>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::testing;
using tavlets::ui::TCategoryTreeView;
using tavlets::ui::TCategoryTreeWidget;
using tavlets::ui::TNewCategoryChoice;
using tavlets::ui::TTavletDragData;

namespace {

const std::string RootA = "All Categories (a.tvx)";
const std::string RootB = "All Categories (b.tvx)";
const std::string Unassigned = "* Unassigned *";

// The view with its drag and drop handlers callable, as the tests feed them
// events directly.
class DropProbe : public TCategoryTreeView {
public:
    using TCategoryTreeView::dragMoveEvent;
    using TCategoryTreeView::dropEvent;
    using TCategoryTreeView::TCategoryTreeView;
};

QPoint CentreOf(DropProbe& tree, QTreeWidgetItem* target) {
    tree.scrollToItem(target);
    return tree.visualItemRect(target).center();
}

// Drops mime on the node's centre; whether the view took it.
bool Drop(DropProbe& tree, QTreeWidgetItem* target, const QMimeData& mime) {
    QDropEvent drop(CentreOf(tree, target), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    drop.setAccepted(false);
    tree.dropEvent(&drop);
    return drop.isAccepted();
}

bool DragMoveAccepted(DropProbe& tree, QTreeWidgetItem* target, const QMimeData& mime) {
    QDragMoveEvent move(CentreOf(tree, target), Qt::CopyAction | Qt::MoveAction, &mime,
                        Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    tree.dragMoveEvent(&move);
    return move.isAccepted();
}

class CategoryTreeView : public CategoryTreeTest {
protected:
    void SetUp() override {
        CategoryTreeTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        view_ = std::make_unique<DropProbe>(*db_, settings_, prompt_);
        view_->resize(300, 600);
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }
    void TearDown() override {
        view_.reset();
        CategoryTreeTest::TearDown();
    }

    std::unique_ptr<QMimeData> TavletsOf(const std::string& path, std::vector<std::int32_t> ids) {
        TTavletDragData d;
        d.FileName = path;
        d.TavletIds = std::move(ids);
        return d.ToMimeData();
    }

    std::unique_ptr<DropProbe> view_;
};

} // namespace

TEST_F(CategoryTreeView, ChildrenAreReadOnExpansionAndSortedWithUnassignedLast) {
    const std::int32_t beta = AddCategory(a_, "beta");
    AddCategory(a_, "Alpha");
    AddCategory(a_, "gamma");
    AddCategory(a_, "Banana", beta);
    AddCategory(a_, "apple", beta);
    AddCategory(a_, "*star", beta);
    view_->Refill();

    // One root per open file, ordered by caption; each starts with only its
    // unassigned node and an expander.
    ASSERT_EQ(view_->topLevelItemCount(), 2);
    QTreeWidgetItem* root = view_->topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), RootA);
    EXPECT_EQ(view_->topLevelItem(1)->text(0).toStdString(), RootB);
    EXPECT_EQ(ChildCaptions(root), std::vector<std::string>{Unassigned});
    EXPECT_FALSE(TCategoryTreeWidget::IsLoaded(root));
    EXPECT_EQ(root->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    root->setExpanded(true);
    EXPECT_TRUE(TCategoryTreeWidget::IsLoaded(root));
    // "*" sorts before letters in plain order, yet the unassigned node is last;
    // case does not decide the order.
    EXPECT_EQ(ChildCaptions(root),
              (std::vector<std::string>{"Alpha", "beta", "gamma", Unassigned}));

    QTreeWidgetItem* betaNode = Node(*view_, {RootA});
    betaNode = betaNode->child(1);
    ASSERT_EQ(betaNode->text(0), "beta");
    // The subcategories are not read yet: an expander and no children.
    EXPECT_EQ(betaNode->childCount(), 0);
    EXPECT_EQ(betaNode->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(Node(*view_, {RootA, "gamma"})->childIndicatorPolicy(),
              QTreeWidgetItem::DontShowIndicatorWhenChildless);

    // A category written after the node was read appears only when it is read
    // again; before expansion nothing is read, so it is there.
    AddCategory(a_, "cherry", beta);
    betaNode->setExpanded(true);
    EXPECT_EQ(ChildCaptions(betaNode),
              (std::vector<std::string>{"*star", "apple", "Banana", "cherry"}));

    // Images 7 and 8 on every node.
    for (QTreeWidgetItem* item : {root, root->child(3), betaNode, betaNode->child(0)}) {
        EXPECT_EQ(item->data(0, TCategoryTreeWidget::ImageRole).toInt(), 7);
        EXPECT_EQ(item->data(0, TCategoryTreeWidget::SelImageRole).toInt(), 8);
        EXPECT_FALSE(item->icon(0).isNull());
    }
}

TEST_F(CategoryTreeView, SelectingANodeMakesItsFileAndCategoryCurrent) {
    const std::int32_t work = AddCategory(a_, "Work");
    AddCategory(b_, "Home");
    settings_.CurrentCategory = work;
    view_->Refill();
    EXPECT_EQ(view_->currentItem(), Node(*view_, {RootA, "Work"}));

    QSignalSpy changed(view_.get(), &TCategoryTreeView::CurrentChanged);
    view_->setCurrentItem(Node(*view_, {RootB, Unassigned}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 1);
    EXPECT_EQ(changed[0][1].toInt(), -1);
    EXPECT_EQ(settings_.CurrentFile, b_);
    EXPECT_EQ(settings_.CurrentCategory, -1);

    view_->setCurrentItem(Node(*view_, {RootB}));
    EXPECT_EQ(settings_.CurrentCategory, -2);
    ASSERT_EQ(changed.count(), 2);

    // A remembered category that is gone: the first node, and the settings follow.
    settings_.CurrentFile = a_;
    settings_.CurrentCategory = 77;
    view_->Refill();
    EXPECT_EQ(view_->currentItem(), view_->topLevelItem(0));
    EXPECT_EQ(settings_.CurrentCategory, -2);
}

TEST_F(CategoryTreeView, CommandStatesFollowTheNodeAndWhetherTheFileMayChange) {
    AddCategory(a_, "Work");
    view_->Refill();
    struct Case {
        std::vector<std::string> node;
        bool editable, newCat, renameDelete;
    };
    const Case cases[] = {
        {{RootA}, true, true, false},        {{RootA, Unassigned}, true, false, false},
        {{RootA, "Work"}, true, true, true}, {{RootA, "Work"}, false, false, false},
        {{RootA}, false, false, false},
    };
    for (const Case& c : cases) {
        view_->SetEditable(c.editable);
        view_->setCurrentItem(Node(*view_, c.node));
        SCOPED_TRACE(c.node.back() + (c.editable ? " editable" : " read-only"));
        EXPECT_EQ(view_->NewCategoryAction()->isEnabled(), c.newCat);
        EXPECT_EQ(view_->RenameCategoryAction()->isEnabled(), c.renameDelete);
        EXPECT_EQ(view_->DeleteCategoryAction()->isEnabled(), c.renameDelete);
    }
    // Read-only: the commands do nothing even when called.
    view_->SetEditable(false);
    EXPECT_FALSE(view_->DeleteCategory());
    EXPECT_TRUE(prompt_.Asked().empty());

    // The pop-up menu: the three commands, a separator and Close File.
    QAction close("&Close File");
    view_->SetCloseFileAction(&close);
    const auto actions = view_->PopupMenu()->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), "&New Category");
    EXPECT_EQ(actions[1]->text(), "&Rename Category");
    EXPECT_EQ(actions[2]->text(), "&Delete Category");
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[4], &close);
}

TEST_F(CategoryTreeView, DroppedTavletsTakeTheCategoryOfAnUnassignedOrCategoryNodeOnly) {
    const std::int32_t work = AddCategory(a_, "Work");
    const std::int32_t home = AddCategory(a_, "Home");
    AddCategory(b_, "Elsewhere");
    AddTavlet(a_, "one", work);
    AddTavlet(a_, "two", work);
    AddTavlet(a_, "three", home);
    AddTavlet(b_, "other", -1);
    settings_.CurrentCategory = work;
    view_->Refill();
    QSignalSpy moved(view_.get(), &TCategoryTreeView::TavletsChanged);

    // Refused: the file's root, a node of another file, tavlets of a file that
    // is not the current one, and any drop while the file may not change.
    const auto fromA = TavletsOf(a_, {0, 2});
    EXPECT_FALSE(DragMoveAccepted(*view_, Node(*view_, {RootA}), *fromA));
    EXPECT_FALSE(Drop(*view_, Node(*view_, {RootA}), *fromA));
    EXPECT_FALSE(Drop(*view_, Node(*view_, {RootB, Unassigned}), *fromA));
    EXPECT_FALSE(Drop(*view_, Node(*view_, {RootB, "Elsewhere"}), *fromA));
    const auto fromB = TavletsOf(b_, {0});
    EXPECT_FALSE(Drop(*view_, Node(*view_, {RootB, "Elsewhere"}), *fromB));
    QMimeData text;
    text.setText("0");
    EXPECT_FALSE(Drop(*view_, Node(*view_, {RootA, "Home"}), text));
    view_->SetEditable(false);
    EXPECT_FALSE(Drop(*view_, Node(*view_, {RootA, Unassigned}), *fromA));
    view_->SetEditable(true);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(CategoriesOnDisk(a_), (std::vector<std::int32_t>{work, work, home}));
    EXPECT_EQ(CategoriesOnDisk(b_), std::vector<std::int32_t>{-1});

    // "* Unassigned *" takes their category away.
    EXPECT_TRUE(DragMoveAccepted(*view_, Node(*view_, {RootA, Unassigned}), *fromA));
    EXPECT_TRUE(Drop(*view_, Node(*view_, {RootA, Unassigned}), *fromA));
    EXPECT_EQ(CategoriesOnDisk(a_), (std::vector<std::int32_t>{-1, work, -1}));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 0);

    // A category node gives them that category; an id no longer in the file
    // is passed over.
    const auto some = TavletsOf(a_, {1, 2, 40});
    EXPECT_TRUE(Drop(*view_, Node(*view_, {RootA, "Home"}), *some));
    EXPECT_EQ(CategoriesOnDisk(a_), (std::vector<std::int32_t>{-1, home, home}));
    EXPECT_EQ(CategoriesOnDisk(b_), std::vector<std::int32_t>{-1});
}

TEST_F(CategoryTreeView, DeletingACategoryDeletesItsSubcategoriesAndUnassignsTheirTavlets) {
    const std::int32_t work = AddCategory(a_, "Work");
    const std::int32_t sub = AddCategory(a_, "Sub", work);
    const std::int32_t deep = AddCategory(a_, "Deep", sub); // never shown in the tree
    const std::int32_t other = AddCategory(a_, "Other");
    AddTavlet(a_, "in work", work);
    AddTavlet(a_, "in sub", sub);
    AddTavlet(a_, "in deep", deep);
    AddTavlet(a_, "in other", other);
    AddTavlet(a_, "loose", -1);
    settings_.CurrentCategory = work;
    view_->Refill();
    ASSERT_EQ(view_->currentItem()->text(0), "Work");

    // No keeps everything.
    prompt_.ScriptAnswer(PromptAnswer::No);
    EXPECT_FALSE(view_->DeleteCategory());
    EXPECT_EQ(CategoryRecordsOnDisk(a_).size(), 4u);

    QSignalSpy tavlets(view_.get(), &TCategoryTreeView::TavletsChanged);
    QSignalSpy current(view_.get(), &TCategoryTreeView::CurrentChanged);
    prompt_.ScriptAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(view_->DeleteCategory());
    ASSERT_EQ(prompt_.Asked().size(), 2u);
    EXPECT_EQ(prompt_.Asked()[1].caption, "Tavlets Confirm Delete");
    EXPECT_EQ(prompt_.Asked()[1].text,
              "Are you sure you want to delete this category and all subcategories?\r\n"
              "(No macros will be deleted.)");
    EXPECT_EQ(prompt_.Asked()[1].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompt_.Asked()[1].icon, PromptIcon::Question);

    const TCatArray left = CategoryRecordsOnDisk(a_);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].ID, other);
    EXPECT_EQ(CategoriesOnDisk(a_), (std::vector<std::int32_t>{-1, -1, -1, other, -1}));

    // The parent node (here the file's root) is selected and shown.
    EXPECT_EQ(view_->currentItem(), Node(*view_, {RootA}));
    EXPECT_EQ(settings_.CurrentCategory, -2);
    EXPECT_EQ(ChildCaptions(Node(*view_, {RootA})),
              (std::vector<std::string>{"Other", Unassigned}));
    EXPECT_EQ(tavlets.count(), 1);
    EXPECT_EQ(current.count(), 1);
}

TEST_F(CategoryTreeView, RenameAndNewCategoryWithScriptedAnswers) {
    const std::int32_t work = AddCategory(a_, "Work");
    AddCategory(a_, "Mail");
    settings_.CurrentCategory = work;
    view_->Refill();

    // Cancel and a blank name change nothing; no other question is asked.
    prompt_.ScriptText(std::nullopt);
    EXPECT_FALSE(view_->RenameCategory());
    prompt_.ScriptText("   ");
    EXPECT_FALSE(view_->RenameCategory());
    EXPECT_EQ(CategoryRecordsOnDisk(a_)[std::size_t(work)].Name.Str(), "Work");
    ASSERT_EQ(prompt_.Asked().size(), 2u);

    // A long name is kept to its first 25 characters, the node re-sorted.
    prompt_.ScriptText("Accounts and other papers to file");
    QSignalSpy cats(view_.get(), &TCategoryTreeView::CategoriesChanged);
    EXPECT_TRUE(view_->RenameCategory());
    EXPECT_EQ(prompt_.Asked().back().caption, "Rename Category");
    EXPECT_EQ(prompt_.Asked().back().text, "Enter new name for category:");
    EXPECT_EQ(CategoryRecordsOnDisk(a_)[std::size_t(work)].Name.Str(), "Accounts and other papers");
    EXPECT_EQ(ChildCaptions(Node(*view_, {RootA})),
              (std::vector<std::string>{"Accounts and other papers", "Mail", Unassigned}));
    EXPECT_EQ(view_->currentItem()->text(0), "Accounts and other papers");
    EXPECT_EQ(cats.count(), 1);

    // New category under the renamed one: the dialog's answer is scripted.
    view_->SetNewCategoryDialog([&](QWidget*) {
        return std::optional<TNewCategoryChoice>(TNewCategoryChoice{"Invoices", work, a_});
    });
    EXPECT_TRUE(view_->NewCategory());
    const TCatArray stored = CategoryRecordsOnDisk(a_);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].Name.Str(), "Invoices");
    EXPECT_EQ(stored[2].ParentID, work);
    EXPECT_EQ(view_->currentItem(), Node(*view_, {RootA, "Accounts and other papers", "Invoices"}));
    EXPECT_EQ(settings_.CurrentCategory, stored[2].ID);

    // At the top level of the other file, into a root whose categories were
    // never read: the node appears once.
    view_->SetNewCategoryDialog([&](QWidget*) {
        return std::optional<TNewCategoryChoice>(TNewCategoryChoice{"Top", -2, b_});
    });
    EXPECT_TRUE(view_->NewCategory());
    EXPECT_EQ(ChildCaptions(Node(*view_, {RootB})), (std::vector<std::string>{"Top", Unassigned}));
    EXPECT_EQ(settings_.CurrentFile, b_);

    // Cancelled dialog.
    view_->SetNewCategoryDialog([](QWidget*) { return std::optional<TNewCategoryChoice>(); });
    EXPECT_FALSE(view_->NewCategory());
    EXPECT_TRUE(prompt_.AllAnswersUsed());
}

TEST_F(CategoryTreeView, MovingACategory) {
    const std::int32_t work = AddCategory(a_, "Work");
    const std::int32_t sub = AddCategory(a_, "Sub", work);
    const std::int32_t deep = AddCategory(a_, "Deep", sub);
    const std::int32_t other = AddCategory(a_, "Other");
    AddCategory(b_, "Far");
    settings_.CurrentCategory = work;
    view_->Refill();

    const auto drag = [&](std::int32_t id, const std::string& path) {
        auto mime = std::make_unique<QMimeData>();
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << QByteArray::fromStdString(path) << qint32(id);
        mime->setData(TCategoryTreeView::CategoryMimeType, bytes);
        return mime;
    };
    const auto parents = [&] {
        std::vector<std::int32_t> out;
        for (const TCatRec& c : CategoryRecordsOnDisk(a_)) {
            out.push_back(c.ParentID);
        }
        return out;
    };
    const std::vector<std::int32_t> before{-2, work, sub, -2};
    ASSERT_EQ(parents(), before);

    // Onto its own descendant: refused with a message, nothing changes.
    const auto work_ = drag(work, a_);
    EXPECT_FALSE(Drop(*view_, Node(*view_, {RootA, "Work", "Sub", "Deep"}), *work_));
    ASSERT_FALSE(prompt_.Asked().empty());
    EXPECT_NE(prompt_.Asked().back().text.find("cannot be moved into itself"), std::string::npos);
    EXPECT_EQ(parents(), before);

    // Onto itself, "* Unassigned *" or a node of another file: not taken.
    EXPECT_FALSE(DragMoveAccepted(*view_, Node(*view_, {RootA, "Work"}), *work_));
    EXPECT_FALSE(Drop(*view_, Node(*view_, {RootA, Unassigned}), *work_));
    EXPECT_FALSE(Drop(*view_, Node(*view_, {RootB, "Far"}), *work_));
    EXPECT_EQ(parents(), before);

    // Under another category, then back to the top by the file's root; the
    // tree is rebuilt and the moved category stays selected.
    QSignalSpy cats(view_.get(), &TCategoryTreeView::CategoriesChanged);
    EXPECT_TRUE(DragMoveAccepted(*view_, Node(*view_, {RootA, "Other"}), *work_));
    EXPECT_TRUE(Drop(*view_, Node(*view_, {RootA, "Other"}), *work_));
    EXPECT_EQ(parents(), (std::vector<std::int32_t>{other, work, sub, -2}));
    EXPECT_EQ(view_->currentItem(), Node(*view_, {RootA, "Other", "Work"}));
    EXPECT_EQ(ChildCaptions(Node(*view_, {RootA})),
              (std::vector<std::string>{"Other", Unassigned}));
    const auto deep_ = drag(deep, a_);
    EXPECT_TRUE(Drop(*view_, Node(*view_, {RootA}), *deep_));
    EXPECT_EQ(parents(), (std::vector<std::int32_t>{other, work, -2, -2}));
    EXPECT_EQ(ChildCaptions(Node(*view_, {RootA})),
              (std::vector<std::string>{"Deep", "Other", Unassigned}));
    EXPECT_EQ(cats.count(), 2);
}

TEST_F(CategoryTreeView, RenameAsksThroughTheTextDialogWithTheNameLimitWhenOneIsSet) {
    const std::int32_t work = AddCategory(a_, "Work");
    settings_.CurrentCategory = work;
    view_->Refill();
    int limit = 0;
    std::string asked;
    view_->SetTextDialog([&](QWidget*, const std::string& caption, const std::string& prompt,
                             int maxLength, const std::string& initial) {
        limit = maxLength;
        asked = caption + "|" + prompt + "|" + initial;
        return std::optional<std::string>("Jobs");
    });
    EXPECT_TRUE(view_->RenameCategory());
    EXPECT_EQ(limit, 25);
    EXPECT_EQ(asked, "Rename Category|Enter new name for category:|Work");
    EXPECT_EQ(CategoryRecordsOnDisk(a_)[0].Name.Str(), "Jobs");
    EXPECT_TRUE(prompt_.Asked().empty());
}

TEST_F(CategoryTreeView, DeletingACategoryTakesTheSubcategoriesAnotherProgramAddedMeanwhile) {
    const std::int32_t work = AddCategory(a_, "Work");
    AddTavlet(a_, "in work", work);
    settings_.CurrentCategory = work;
    view_->Refill();
    // Another program adds a subcategory with a tavlet after this one last
    // read the file.
    {
        store::DatabaseSettings settings;
        store::TDatabase other(files_, prompt_, settings);
        std::string path = a_;
        ASSERT_TRUE(other.OpenTavletFile(path));
        const std::int32_t late = other.NewCategory(a_, "Late", work);
        ASSERT_GE(late, 0);
        ASSERT_GE(other.SaveTavlet(a_, -1, "", "text", Head("in late", late)), 0);
    }
    prompt_.ScriptAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(view_->DeleteCategory());
    EXPECT_TRUE(CategoryRecordsOnDisk(a_).empty());
    EXPECT_EQ(CategoriesOnDisk(a_), (std::vector<std::int32_t>{-1, -1}));
}

TEST_F(CategoryTreeView, RenameAndDeleteActOnTheirCategoryWhenTheTreeIsRebuiltWhileTheyAsk) {
    const std::int32_t work = AddCategory(a_, "Work");
    AddCategory(a_, "Other");
    settings_.CurrentCategory = work;
    view_->Refill();
    view_->SetTextDialog(
        [this](QWidget*, const std::string&, const std::string&, int, const std::string&) {
            view_->Refill(); // every node is made anew
            return std::optional<std::string>("Jobs");
        });
    EXPECT_TRUE(view_->RenameCategory());
    EXPECT_EQ(CategoryRecordsOnDisk(a_)[0].Name.Str(), "Jobs");
    EXPECT_EQ(ChildCaptions(Node(*view_, {RootA})),
              (std::vector<std::string>{"Jobs", "Other", Unassigned}));

    ActingPrompt asking(prompt_);
    DropProbe view(*db_, settings_, asking);
    settings_.CurrentCategory = work;
    view.Refill();
    ASSERT_EQ(view.currentItem()->text(0), "Jobs");
    asking.DuringNextQuestion = [&view] { view.Refill(); };
    prompt_.ScriptAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(view.DeleteCategory());
    const TCatArray left = CategoryRecordsOnDisk(a_);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].Name.Str(), "Other");
    EXPECT_EQ(view.currentItem(), Node(view, {RootA}));
}

TEST_F(CategoryTreeView, AFailedWriteOfANewRenamedOrMovedCategoryIsShownAndChangesNothing) {
    const std::int32_t work = AddCategory(a_, "Work");
    AddCategory(a_, "Other");
    view_.reset();
    fake::FailingFileSystem failing(files_);
    db_ = std::make_unique<store::TDatabase>(failing, prompt_, settings_);
    for (std::string path : {a_, b_}) {
        ASSERT_TRUE(db_->OpenTavletFile(path));
    }
    view_ = std::make_unique<DropProbe>(*db_, settings_, prompt_);
    view_->resize(300, 600);
    view_->show();
    settings_.CurrentCategory = work;
    view_->Refill();
    const auto expectShown = [&](const std::string& what) {
        ASSERT_FALSE(prompt_.Asked().empty());
        const fake::PromptRecord& shown = prompt_.Asked().back();
        EXPECT_EQ(shown.icon, PromptIcon::Error) << what;
        EXPECT_NE(shown.text.find("Input/output error (injected)"), std::string::npos)
            << what << ": " << shown.text;
    };
    bool done = true;

    view_->SetNewCategoryDialog([&](QWidget*) {
        return std::optional<TNewCategoryChoice>(TNewCategoryChoice{"Fresh", work, a_});
    });
    failing.FailWriteAt(1);
    EXPECT_NO_THROW(done = view_->NewCategory());
    EXPECT_FALSE(done);
    expectShown("new");
    EXPECT_NE(prompt_.Asked().back().text.find("Fresh"), std::string::npos);

    prompt_.ScriptText("Jobs");
    failing.FailWriteAt(1);
    EXPECT_NO_THROW(done = view_->RenameCategory());
    EXPECT_FALSE(done);
    expectShown("rename");
    EXPECT_EQ(view_->currentItem()->text(0), "Work");

    QMimeData mime;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << QByteArray::fromStdString(a_) << qint32(work);
    mime.setData(TCategoryTreeView::CategoryMimeType, bytes);
    failing.FailWriteAt(1);
    EXPECT_NO_THROW(done = Drop(*view_, Node(*view_, {RootA, "Other"}), mime));
    EXPECT_FALSE(done);
    expectShown("move");
    failing.Heal();

    const TCatArray stored = CategoryRecordsOnDisk(a_);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].Name.Str(), "Work");
    EXPECT_EQ(stored[0].ParentID, -2);
    EXPECT_TRUE(prompt_.AllAnswersUsed());
    view_.reset();
    db_.reset(); // before the file system it uses
}

#include "CategoryTreeFixture.h"

namespace tavlets::testing {

void CategoryTreeTest::SetUp() {
    StoreTest::SetUp();
    db_ = std::make_unique<store::TDatabase>(files_, prompt_, settings_);
    a_ = NewFile("a.tvx");
    b_ = NewFile("b.tvx");
    std::string a = a_, b = b_;
    ASSERT_TRUE(db_->OpenTavletFile(a));
    ASSERT_TRUE(db_->OpenTavletFile(b));
    settings_.CurrentFile = a_;
    settings_.CurrentCategory = -2;
}

std::string CategoryTreeTest::NewFile(const std::string& name) {
    const std::string path = PathOf(name);
    store::TDataFile file(files_, prompt_, path, false);
    EXPECT_TRUE(file.CreateEmpty());
    return path;
}

std::int32_t CategoryTreeTest::AddCategory(const std::string& path, const std::string& name,
                                           std::int32_t parent) {
    const std::int32_t id = db_->NewCategory(path, name, parent);
    EXPECT_GE(id, 0);
    return id;
}

std::int32_t CategoryTreeTest::AddTavlet(const std::string& path, const std::string& name,
                                         std::int32_t category) {
    const std::int32_t id = db_->SaveTavlet(path, -1, "", "text of " + name, Head(name, category));
    EXPECT_GE(id, 0);
    return id;
}

std::vector<std::int32_t> CategoryTreeTest::CategoriesOnDisk(const std::string& path) {
    store::DatabaseSettings settings;
    store::TDatabase other(files_, prompt_, settings);
    std::string p = path;
    EXPECT_TRUE(other.OpenTavletFile(p));
    TMemRecArray rows;
    other.ListTavlets(path, CatTopLevel, rows);
    std::vector<std::int32_t> out(static_cast<std::size_t>(rows.Count()), -99);
    for (int i = 0; i < rows.Count(); ++i) {
        const TMemRec row = rows.Get(i);
        if (row.RecordId >= 0 && static_cast<std::size_t>(row.RecordId) < out.size()) {
            out[std::size_t(row.RecordId)] = row.CategoryId;
        }
    }
    return out;
}

TCatArray CategoryTreeTest::CategoryRecordsOnDisk(const std::string& path) {
    store::DatabaseSettings settings;
    store::TDatabase other(files_, prompt_, settings);
    std::string p = path;
    EXPECT_TRUE(other.OpenTavletFile(p));
    TCatArray cats = other.File(0).GetCategories();
    std::sort(cats.begin(), cats.end(),
              [](const TCatRec& x, const TCatRec& y) { return x.ID < y.ID; });
    return cats;
}

QTreeWidgetItem* CategoryTreeTest::Node(QTreeWidget& tree,
                                        const std::vector<std::string>& captions) {
    QTreeWidgetItem* found = nullptr;
    for (std::size_t level = 0; level < captions.size(); ++level) {
        const QString wanted = QString::fromStdString(captions[level]);
        QTreeWidgetItem* next = nullptr;
        if (level == 0) {
            for (int i = 0; i < tree.topLevelItemCount() && !next; ++i) {
                if (tree.topLevelItem(i)->text(0) == wanted) {
                    next = tree.topLevelItem(i);
                }
            }
        } else {
            found->setExpanded(true); // reads the children when not done yet
            for (int i = 0; i < found->childCount() && !next; ++i) {
                if (found->child(i)->text(0) == wanted) {
                    next = found->child(i);
                }
            }
        }
        if (!next) {
            ADD_FAILURE() << "no node \"" << captions[level] << "\"";
            return nullptr;
        }
        found = next;
    }
    return found;
}

std::vector<std::string> CategoryTreeTest::ChildCaptions(const QTreeWidgetItem* item) {
    std::vector<std::string> out;
    for (int i = 0; item && i < item->childCount(); ++i) {
        out.push_back(item->child(i)->text(0).toStdString());
    }
    return out;
}

} // namespace tavlets::testing

#pragma once
// Two open tavlet files in a temporary folder, a database over them and helpers
// to find tree nodes by caption.

#include "StoreTestSupport.h"

#include "store/DatabaseSettings.h"
#include "store/TDatabase.h"

#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace tavlets::testing {

class CategoryTreeTest : public StoreTest {
protected:
    void SetUp() override;

    std::string NewFile(const std::string& name);
    std::int32_t AddCategory(const std::string& path, const std::string& name,
                             std::int32_t parent = -2);
    std::int32_t AddTavlet(const std::string& path, const std::string& name, std::int32_t category);
    // The category of each tavlet of a file, read by a second database so that
    // it shows what reached the disk.
    std::vector<std::int32_t> CategoriesOnDisk(const std::string& path);
    TCatArray CategoryRecordsOnDisk(const std::string& path);

    // The node reached by captions from a root, expanding on the way.
    static QTreeWidgetItem* Node(QTreeWidget& tree, const std::vector<std::string>& captions);
    static std::vector<std::string> ChildCaptions(const QTreeWidgetItem* item);

    store::DatabaseSettings settings_;
    std::unique_ptr<store::TDatabase> db_;
    std::string a_; // a.tvx, the current file
    std::string b_; // b.tvx
};

} // namespace tavlets::testing

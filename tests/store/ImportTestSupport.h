#pragma once
// A temporary folder with one open, empty data file and the import defaults,
// for the import and export tests.

#include "StoreTestSupport.h"

#include "store/ImportDefaults.h"
#include "store/TDatabase.h"

#include <string>
#include <vector>

namespace tavlets::testing {

class ImportTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        target_ = OpenNew("target.tvx");
    }

    // A new empty data file, opened in the database.
    std::string OpenNew(const std::string& name) {
        std::string path = PathOf(name);
        store::TDataFile file(files_, prompt_, path, false);
        EXPECT_TRUE(file.CreateEmpty());
        EXPECT_TRUE(db_.OpenTavletFile(path));
        return path;
    }

    std::string Source(const std::string& name, const std::string& bytes) {
        const std::string path = PathOf(name);
        WriteFileBytes(path, bytes);
        return path;
    }

    // The tavlets of a file as a fresh load finds them, in file order.
    std::vector<TMemRec> Reload(const std::string& path) {
        store::TDataFile file(files_, prompt_, path, true);
        std::vector<TMemRec> out;
        for (int i = 0; i < file.Rows().Count(); ++i) {
            out.push_back(file.Rows().Get(i));
        }
        std::sort(out.begin(), out.end(),
                  [](const TMemRec& a, const TMemRec& b) { return a.RecordId < b.RecordId; });
        return out;
    }

    static std::vector<std::pair<std::string, std::string>>
    NamesAndTexts(const std::vector<TMemRec>& rows) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const TMemRec& r : rows) {
            out.emplace_back(r.Name.Str(), std::string(r.Replacement()));
        }
        return out;
    }

    store::DatabaseSettings settings_;
    store::TDatabase db_{files_, prompt_, settings_};
    store::ImportDefaults defaults_;
    std::string target_;
};

using NameText = std::vector<std::pair<std::string, std::string>>;

} // namespace tavlets::testing

#include "common/TArray.h"
#include "common/TMemRecArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace tavlets;

namespace {

// A record sorted by Key alone; Tag shows where records with equal keys end up.
struct Keyed {
    int Key = 0;
    char Tag = 0;
};

int ByKey(const Keyed& a, const Keyed& b) {
    return (a.Key > b.Key) - (a.Key < b.Key);
}

TArray<Keyed> Make(const std::vector<Keyed>& items) {
    TArray<Keyed> array;
    for (const Keyed& k : items) {
        array.Add(k);
    }
    return array;
}

std::string Tags(const TArray<Keyed>& array) {
    std::string tags;
    for (int i = 0; i < array.Count(); ++i) {
        tags += array.Get(i).Tag;
    }
    return tags;
}

} // namespace

TEST(TArray, OutOfRangeCallsRaiseAssertionFailure) {
    TArray<std::uint32_t> a;
    a.Add(1);
    a.Add(2);
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"Get(Count)", [&] { a.Get(2); }},
        {"Get(-1)", [&] { a.Get(-1); }},
        {"Put(Count)", [&] { a.Put(2, 9); }},
        {"Delete(Count)", [&] { a.Delete(2, 1); }},
        {"Delete past the end", [&] { a.Delete(1, 2); }},
        {"Exchange(0, Count)", [&] { a.Exchange(0, 2); }},
        {"Exchange(Count, 0)", [&] { a.Exchange(2, 0); }},
        {"Insert(Count + 1)", [&] { a.Insert(3, 9); }},
        {"Sort from -1", [&] { a.Sort(-1, 1); }},
    };
    for (const auto& [name, call] : calls) {
        try {
            call();
            ADD_FAILURE() << name << " did not raise";
        } catch (const AssertionFailure& e) {
            EXPECT_STREQ(e.what(), "Assertion failure") << name;
        }
    }
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(a.Get(0), 1u);
    EXPECT_EQ(a.Get(1), 2u);
}

TEST(TArray, GrowsByWholeStepsAndPackShrinks) {
    TArray<std::uint32_t> a;
    EXPECT_EQ(a.Capacity(), 0);
    for (std::uint32_t v = 0; v < 5; ++v) {
        a.Add(v);
    }
    EXPECT_EQ(a.Count(), 5);
    EXPECT_EQ(a.Capacity(), 8);

    a.SetAt(13, 77); // grows until record 13 fits: 16 records
    EXPECT_EQ(a.Count(), 14);
    EXPECT_EQ(a.Capacity(), 16);
    EXPECT_EQ(a.Get(13), 77u);
    EXPECT_EQ(a.Get(9), 0u); // the gap is zero-filled

    a.Pack();
    EXPECT_EQ(a.Capacity(), 14);
    EXPECT_EQ(a.Get(13), 77u);

    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Capacity(), 14); // Clear keeps the allocation
    EXPECT_EQ(*a.ItemPtr(13), 0u);
}

TEST(TArray, InsertAndDeleteMoveTheOthers) {
    TArray<std::uint32_t> a;
    for (std::uint32_t v : {10u, 20u, 30u}) {
        a.Add(v);
    }
    a.Insert(3, 40); // at Count
    a.Insert(0, 5);
    ASSERT_EQ(a.Count(), 5);
    EXPECT_EQ(std::vector<std::uint32_t>(a.Data(), a.Data() + 5),
              (std::vector<std::uint32_t>{5, 10, 20, 30, 40}));

    a.Delete(4, 1); // the last: the others stay
    EXPECT_EQ(std::vector<std::uint32_t>(a.Data(), a.Data() + a.Count()),
              (std::vector<std::uint32_t>{5, 10, 20, 30}));
    a.Delete(1, 2);
    EXPECT_EQ(std::vector<std::uint32_t>(a.Data(), a.Data() + a.Count()),
              (std::vector<std::uint32_t>{5, 30}));
    EXPECT_EQ(a.High(), 1);
}

TEST(TArray, DefaultOrderIsUnsigned) {
    TArray<std::int32_t> a;
    for (std::int32_t v : {-1, 5, 0, 7}) {
        a.Add(v);
    }
    a.Sort();
    EXPECT_EQ(std::vector<std::int32_t>(a.Data(), a.Data() + 4),
              (std::vector<std::int32_t>{0, 5, 7, -1})); // -1 is 0xFFFFFFFF
}

// Orders worked out by hand from the algorithm: which of the equal-key records
// comes first decides which tavlet fires first.
TEST(TArray, SortPlacesEqualKeysExactlyAsTheAlgorithmDoes) {
    struct Case {
        const char* name;
        std::vector<Keyed> input;
        std::string tags;
    };
    const std::vector<Case> cases = {
        {"two in order", {{1, 'a'}, {1, 'b'}}, "ab"},
        {"two reversed", {{2, 'a'}, {1, 'b'}}, "ba"},
        {"five by insertion (stable)", {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}}, "ebdac"},
        {"seven by insertion",
         {{3, 'a'}, {3, 'b'}, {1, 'c'}, {2, 'd'}, {1, 'e'}, {3, 'f'}, {0, 'g'}},
         "gcedabf"},
        {"eight, partitioned",
         {{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}, {3, 'f'}, {2, 'g'}, {1, 'h'}},
         "ebhdgafc"},
        {"nine equal keys",
         {{0, 'a'}, {0, 'b'}, {0, 'c'}, {0, 'd'}, {0, 'e'}, {0, 'f'}, {0, 'g'}, {0, 'h'}, {0, 'i'}},
         "abchifgde"},
    };
    for (const Case& c : cases) {
        TArray<Keyed> array = Make(c.input);
        array.Sort(0, -1, ByKey);
        EXPECT_EQ(Tags(array), c.tags) << c.name;
    }
}

TEST(TArray, SortOfASubrangeLeavesTheRestAlone) {
    TArray<Keyed> array = Make({{9, 'a'}, {3, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}});
    array.Sort(1, 3, ByKey);
    EXPECT_EQ(Tags(array), "adcbe");
}

TEST(TArray, SortOrdersRandomTablesOfEverySize) {
    std::mt19937 rng(12345);
    for (int size = 0; size <= 300; size += (size < 20 ? 1 : 37)) {
        for (int keyRange : {3, 1000}) {
            std::vector<Keyed> input;
            for (int k = 0; k < size; ++k) {
                input.push_back({static_cast<int>(rng() % unsigned(keyRange)), char('A' + k % 50)});
            }
            TArray<Keyed> array = Make(input);
            if (size > 0) {
                array.Sort(0, -1, ByKey);
            }
            std::vector<int> got, want;
            for (int k = 0; k < size; ++k) {
                got.push_back(array.Get(k).Key);
                want.push_back(input[std::size_t(k)].Key);
            }
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want) << "size " << size;
        }
    }
}

TEST(TArray, SortWithPassesTheContext) {
    TArray<Keyed> array = Make({{1, 'a'}, {3, 'b'}, {2, 'c'}});
    int descending = -1;
    array.SortWith(
        0, -1,
        [](void* context, const Keyed& a, const Keyed& b) {
            return *static_cast<int*>(context) * ByKey(a, b);
        },
        &descending);
    EXPECT_EQ(Tags(array), "bca");
}

TEST(TMemRecArray, CopiesShareTextAndDeletionFreesIt) {
    TMemRecArray rows;
    TMemRec rec;
    rec.RecordId = 4;
    rec.SetReplacement("text");
    rec.Scopes.push_back(TScopeRec{});
    const int at = rows.AddRec(rec);
    std::weak_ptr<const char[]> watch = rec.ReplText;
    rec = TMemRec{};

    TMemRec copy;
    rows.GetRec(at, copy);
    EXPECT_EQ(copy.Replacement(), "text");
    EXPECT_EQ(copy.Scopes.size(), 1u);
    copy.Scopes.clear(); // the table's row keeps its own list
    EXPECT_EQ(rows.Get(at).Scopes.size(), 1u);
    EXPECT_EQ(rows.IndexOfId(4), 0);
    EXPECT_EQ(rows.IndexOfId(5), -1);

    copy = TMemRec{};
    rows.Delete(at, 1);
    EXPECT_TRUE(watch.expired());
}

TEST(TArray, GenerationMovesWithEveryPossibleChange) {
    TArray<std::uint32_t> a;
    const TArray<std::uint32_t>& reader = a;
    std::uint64_t last = a.Generation();
    const auto changed = [&] {
        const bool moved = a.Generation() != last;
        last = a.Generation();
        return moved;
    };
    a.Add(1);
    EXPECT_TRUE(changed());
    a.Add(2);
    EXPECT_TRUE(changed());
    (void)reader.Get(0);
    (void)reader.ItemPtr(1);
    (void)reader.Data();
    EXPECT_FALSE(changed()); // reading changes nothing
    *a.ItemPtr(0) = 5;
    EXPECT_TRUE(changed());
    a.Exchange(0, 1);
    EXPECT_TRUE(changed());
    a.Sort();
    EXPECT_TRUE(changed());
    a.Delete(0, 1);
    EXPECT_TRUE(changed());
    a.Clear();
    EXPECT_TRUE(changed());
}

// SortRows: the order of the rows after a sort by each list column, compared
// with the plain way of doing the same sort (shuffling and partitioning the
// records themselves, each with its key). Equal keys
// must end up in exactly the same places: which tavlet of two with the same
// name fires first follows the table order.

#include "store/TavletSort.h"

#include "common/TCodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace tavlets;
using namespace tavlets::store;

namespace {

std::string PlainTextKey(const TMemRec& row, int column, const SuffixLetters& letters) {
    const TCodePage& cp = AnsiCodePage();
    switch (column) {
    case colName:
        return cp.UpperCase(row.Name.View());
    case colText:
        return cp.UpperCase(row.Replacement());
    case colScope:
        return row.GlobalScope == 1 ? "GLOBAL" : "WINDOW";
    case colNotes:
        return cp.UpperCase(row.NotesHead.View());
    case colSuffixes:
        return cp.UpperCase(SuffixKeysText(row, letters));
    default:
        return {};
    }
}

// A record with its key, worked out once.
struct PlainRow {
    TMemRec row;
    std::string text;
    double number = 0;
};

int PlainCompare(const PlainRow& a, const PlainRow& b, bool numeric) {
    if (numeric) {
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    }
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Shuffle, then a quicksort with the last record of each range as the pivot.
void PlainSort(TMemRecArray& rows, int column, bool ascending, std::mt19937& random,
               const SuffixLetters& letters) {
    const int n = rows.Count();
    const bool numeric = column == colId || column == colModified;
    std::vector<PlainRow> table;
    for (int i = 0; i < n; ++i) {
        const TMemRec& row = rows.Get(i);
        table.push_back({row, PlainTextKey(row, column, letters),
                         column == colId ? double(row.RecordId) : row.Modified});
    }
    if (n >= 5) {
        std::uniform_int_distribution<int> pick(0, n - 1);
        for (int i = 0; i < n; ++i) {
            int j = pick(random);
            while (j == i) {
                j = pick(random);
            }
            std::swap(table[std::size_t(i)], table[std::size_t(j)]);
        }
    }
    const int sign = ascending ? 1 : -1;
    struct Range {
        int lo, hi;
    };
    std::vector<Range> pending{{0, n - 1}};
    while (!pending.empty()) {
        const Range r = pending.back();
        pending.pop_back();
        if (r.lo >= r.hi) {
            continue;
        }
        const PlainRow& pivot = table[std::size_t(r.hi)];
        int store = r.lo;
        for (int i = r.lo; i < r.hi; ++i) {
            if (sign * PlainCompare(table[std::size_t(i)], pivot, numeric) < 0) {
                std::swap(table[std::size_t(i)], table[std::size_t(store)]);
                ++store;
            }
        }
        std::swap(table[std::size_t(store)], table[std::size_t(r.hi)]);
        pending.push_back({r.lo, store - 1});
        pending.push_back({store + 1, r.hi});
    }
    for (int i = 0; i < n; ++i) {
        rows.Put(i, table[std::size_t(i)].row);
    }
}

template <typename T> const T& PickFrom(std::mt19937& rng, const std::vector<T>& pool) {
    return pool[rng() % pool.size()];
}

// Rows whose keys repeat a lot in every column: names and texts equal but for
// case (also in the upper half of the code page), a NUL inside a text, mostly
// empty notes and suffixes, few ids and stamps. KeyDelay tells the rows apart.
TMemRecArray RowsWithManyEqualKeys(int count, unsigned seed, bool withNaN) {
    std::mt19937 rng(seed);
    const std::vector<std::string> names = {"ab",        "AB",        "aB", "abc",   "b",    "",
                                            "\xE9t\xE9", "\xC9T\xC9", "zz", "a\xFF", "A\xFF"};
    const std::vector<std::string> texts = {"",
                                            "x",
                                            "Text",
                                            "TEXT",
                                            std::string("text\0more", 9),
                                            std::string("text\0less", 9),
                                            "Replacement text number 1",
                                            "replacement text number 1",
                                            "Replacement text number 12"};
    const std::vector<std::string> notes = {"", "", "", "", "", "", "note", "NOTE", "other"};
    const std::vector<double> stamps = {0.0, -0.0, 46000.5, 46000.25, 1e9, -3.0};
    const std::vector<std::uint16_t> masks = {0, 0, 0, 0, 1, 2, 3, 0x800, 0x801, 0x20};
    TMemRecArray rows;
    for (int i = 0; i < count; ++i) {
        TMemRec row;
        row.Name.Assign(PickFrom(rng, names));
        if (rng() % 8 != 0) {
            row.SetReplacement(PickFrom(rng, texts));
        }
        row.RecordId = std::int32_t(rng() % 40) - 5;
        row.Modified = withNaN && rng() % 10 == 0 ? std::numeric_limits<double>::quiet_NaN()
                                                  : PickFrom(rng, stamps);
        row.GlobalScope = std::uint8_t(rng() % 4 == 0 ? rng() % 3 : 1);
        row.SetNotesHead(PickFrom(rng, notes));
        row.SuffixMask = PickFrom(rng, masks);
        row.CustomSuffix = std::uint8_t(rng() % 2 == 0 ? 'q' : 'Q');
        row.KeyDelay = std::uint32_t(i);
        rows.AddRec(row);
    }
    return rows;
}

std::vector<std::uint32_t> Tags(const TMemRecArray& rows) {
    std::vector<std::uint32_t> tags;
    for (int i = 0; i < rows.Count(); ++i) {
        tags.push_back(rows.Get(i).KeyDelay);
    }
    return tags;
}

const int AllColumns[] = {colName, colText, colId, colModified, colScope, colNotes, colSuffixes};

// Sorts a copy both ways with the same random numbers; the orders and what is
// left of the random sequence must agree.
void ExpectSameAsPlainSort(const TMemRecArray& original, int column, bool ascending, unsigned seed,
                           const SuffixLetters& letters) {
    SCOPED_TRACE("column " + std::to_string(column) + (ascending ? " ascending" : " descending"));
    TMemRecArray expected = original;
    TMemRecArray actual = original;
    std::mt19937 plainRandom(seed);
    std::mt19937 random(seed);
    PlainSort(expected, column, ascending, plainRandom, letters);
    SortRows(actual, column, ascending, random, letters);
    ASSERT_EQ(Tags(actual), Tags(expected));
    EXPECT_TRUE(random == plainRandom);
    for (int i = 0; i < actual.Count(); ++i) {
        // The rows moved whole: the text is still the row's own.
        ASSERT_EQ(actual.Get(i).ReplText, expected.Get(i).ReplText);
        ASSERT_EQ(actual.Get(i).Name.Str(), expected.Get(i).Name.Str());
    }
}

} // namespace

TEST(TavletSort, LargeTableWithManyEqualKeysSortsAsThePlainWay) {
    struct Case {
        unsigned seed;
        bool withNaN;
        bool useJSuffix;
    };
    for (const Case c : {Case{1, false, false}, Case{2, false, true}, Case{3, true, false}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        const TMemRecArray rows = RowsWithManyEqualKeys(3000, c.seed, c.withNaN);
        for (const int column : AllColumns) {
            for (const bool ascending : {true, false}) {
                ExpectSameAsPlainSort(rows, column, ascending, c.seed * 100 + unsigned(column),
                                      SuffixLetters(c.useJSuffix));
            }
        }
    }
}

TEST(TavletSort, SmallTablesAroundTheShuffleThresholdSortAsThePlainWay) {
    for (const int count : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17}) {
        SCOPED_TRACE("rows " + std::to_string(count));
        const TMemRecArray rows = RowsWithManyEqualKeys(count, 40 + unsigned(count), false);
        for (const int column : AllColumns) {
            for (const bool ascending : {true, false}) {
                ExpectSameAsPlainSort(rows, column, ascending, unsigned(count), SuffixLetters());
            }
        }
    }
}

// A second sort starts from the order the first left, as a column click does.
TEST(TavletSort, SortsInSeriesAgreeWithThePlainWay) {
    TMemRecArray expected = RowsWithManyEqualKeys(2000, 9, false);
    TMemRecArray actual = expected;
    std::mt19937 plainRandom(5);
    std::mt19937 random(5);
    const SuffixLetters letters;
    for (const int column : {colModified, colModified, colId, colNotes, colName, colSuffixes}) {
        const bool ascending = column != colNotes;
        PlainSort(expected, column, ascending, plainRandom, letters);
        SortRows(actual, column, ascending, random, letters);
        ASSERT_EQ(Tags(actual), Tags(expected)) << "after column " << column;
    }
}

TEST(TavletSort, UnknownColumnOnlyShuffles) {
    const TMemRecArray original = RowsWithManyEqualKeys(50, 11, false);
    TMemRecArray rows = original;
    std::mt19937 random(3);
    SortRows(rows, 9, true, random, SuffixLetters());
    // Every key compares equal: the rows are shuffled and then rotated by the
    // partitions, and none is lost or doubled.
    std::vector<std::uint32_t> tags = Tags(rows);
    EXPECT_NE(tags, Tags(original));
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, Tags(original));
    ExpectSameAsPlainSort(original, 9, true, 3, SuffixLetters());
}

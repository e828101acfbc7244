#include "TavletSort.h"

#include "common/TCodePage.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

namespace tavlets::store {

std::string SuffixKeysText(const TMemRec& row, const SuffixLetters& letters) {
    std::string text;
    for (int form = 0; form < SuffixFormCount; ++form) {
        if ((row.SuffixMask & SuffixLetters::Mask(form)) == 0) {
            continue;
        }
        if (!text.empty()) {
            text += ',';
        }
        text += letters.Letter(form, static_cast<char>(row.CustomSuffix));
    }
    return text;
}

namespace {

// The sort works on small items (a key, or the start of one, and the row it
// belongs to) and moves each record once at the end: records are large, and
// working a key out again at every comparison costs more than the sort itself.

// Quicksort with the last item of each range as pivot (Lomuto's partition),
// the smaller side by recursion. less(a, b) is "a comes before b".
//
// When nothing in a range comes before its pivot, the partition only swaps the
// first item with the pivot and the range shrinks by one; the next pivot is
// the item that swap moved to the end. While that item ranks with the first
// pivot, no scan is needed to know the outcome. Without this, a range of many
// equal keys (empty notes, "GLOBAL") would take one scan per item. It needs
// keys in a total order: with ordered set false every pass scans.
template <typename Item, typename Less> class LastPivotSorter {
public:
    LastPivotSorter(std::vector<Item>& items, Less less, bool ordered)
        : items_(items), less_(less), ordered_(ordered) {}

    void Sort(int lo, int hi) {
        while (lo < hi) {
            const Item pivot = items_[std::size_t(hi)];
            int store = lo;
            for (int i = lo; i < hi; ++i) {
                if (less_(items_[std::size_t(i)], pivot)) {
                    std::swap(items_[std::size_t(i)], items_[std::size_t(store)]);
                    ++store;
                }
            }
            std::swap(items_[std::size_t(store)], items_[std::size_t(hi)]);
            if (store == lo && ordered_) {
                // The pivot is the least of the range.
                ++lo;
                while (lo < hi && !less_(pivot, items_[std::size_t(hi)])) {
                    std::swap(items_[std::size_t(lo)], items_[std::size_t(hi)]);
                    ++lo;
                }
                continue;
            }
            if (store - lo < hi - store) {
                Sort(lo, store - 1);
                lo = store + 1;
            } else {
                Sort(store + 1, hi);
                hi = store - 1;
            }
        }
    }

private:
    std::vector<Item>& items_;
    Less less_;
    bool ordered_;
};

template <typename Item, typename Less>
void SortItems(std::vector<Item>& items, Less less, bool ordered) {
    LastPivotSorter<Item, Less>(items, less, ordered).Sort(0, int(items.size()) - 1);
}

// A row and its number.
struct NumberItem {
    double key;
    std::uint32_t row;
};

// A row and the first eight bytes of its key, the first byte the highest
// (short keys padded with zero bytes): two items whose starts differ compare
// as their keys do; the rest of the key is read only when they are equal.
struct TextItem {
    std::uint64_t start;
    std::uint32_t row;
};

// The upper-case keys of every row in one buffer.
class TextKeys {
public:
    TextKeys(const TMemRecArray& rows, int column, const SuffixLetters& letters) {
        const TCodePage& cp = AnsiCodePage();
        for (int c = 0; c < 256; ++c) {
            upper_[std::size_t(c)] = static_cast<char>(cp.Upper(static_cast<unsigned char>(c)));
        }
        const int n = rows.Count();
        spans_.reserve(std::size_t(n));
        std::string suffixes;
        for (int i = 0; i < n; ++i) {
            const TMemRec& row = *rows.ItemPtr(i);
            switch (column) {
            case colName:
                Add(row.Name.View());
                break;
            case colText:
                Add(row.Replacement());
                break;
            case colScope:
                Add(row.GlobalScope == 1 ? "Global" : "Window");
                break;
            case colNotes:
                Add(row.NotesHead.View());
                break;
            case colSuffixes:
                suffixes = SuffixKeysText(row, letters);
                Add(suffixes);
                break;
            default:
                Add({});
                break;
            }
        }
    }

    std::string_view Key(std::uint32_t row) const {
        const Span& s = spans_[row];
        return std::string_view(text_).substr(s.offset, s.length);
    }

    std::uint64_t Start(std::uint32_t row) const {
        const std::string_view key = Key(row);
        std::uint64_t start = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            start = (start << 8) | (k < key.size() ? static_cast<unsigned char>(key[k]) : 0u);
        }
        return start;
    }

private:
    struct Span {
        std::size_t offset;
        std::size_t length;
    };

    void Add(std::string_view key) {
        spans_.push_back({text_.size(), key.size()});
        for (const char c : key) {
            text_.push_back(upper_[static_cast<unsigned char>(c)]);
        }
    }

    std::array<char, 256> upper_{};
    std::string text_;
    std::vector<Span> spans_;
};

// Row numbers in sorted order; at[i] is the row at position i after the
// shuffle.
std::vector<std::uint32_t> SortedText(const TMemRecArray& rows,
                                      const std::vector<std::uint32_t>& at, int column,
                                      bool ascending, const SuffixLetters& letters) {
    const TextKeys keys(rows, column, letters);
    std::vector<TextItem> items;
    items.reserve(at.size());
    for (const std::uint32_t row : at) {
        items.push_back({keys.Start(row), row});
    }
    auto before = [&keys](const TextItem& a, const TextItem& b) {
        if (a.start != b.start) {
            return a.start < b.start;
        }
        return keys.Key(a.row) < keys.Key(b.row);
    };
    if (ascending) {
        SortItems(items, before, true);
    } else {
        SortItems(
            items, [&before](const TextItem& a, const TextItem& b) { return before(b, a); }, true);
    }
    std::vector<std::uint32_t> order;
    order.reserve(items.size());
    for (const TextItem& item : items) {
        order.push_back(item.row);
    }
    return order;
}

std::vector<std::uint32_t> SortedNumbers(const TMemRecArray& rows,
                                         const std::vector<std::uint32_t>& at, int column,
                                         bool ascending) {
    std::vector<NumberItem> items;
    items.reserve(at.size());
    // A NaN stamp (from a damaged file) compares equal to everything: then
    // the keys have no total order.
    bool ordered = true;
    for (const std::uint32_t row : at) {
        const TMemRec& rec = *rows.ItemPtr(int(row));
        const double key = column == colId ? double(rec.RecordId) : rec.Modified;
        ordered = ordered && !std::isnan(key);
        items.push_back({key, row});
    }
    if (ascending) {
        SortItems(
            items, [](const NumberItem& a, const NumberItem& b) { return a.key < b.key; }, ordered);
    } else {
        SortItems(
            items, [](const NumberItem& a, const NumberItem& b) { return a.key > b.key; }, ordered);
    }
    std::vector<std::uint32_t> order;
    order.reserve(items.size());
    for (const NumberItem& item : items) {
        order.push_back(item.row);
    }
    return order;
}

// Puts row from[i] at position i, moving each record once (cycle by cycle).
void Arrange(TMemRecArray& rows, std::vector<std::uint32_t>& from) {
    TMemRec* data = rows.Data();
    const std::uint32_t n = std::uint32_t(from.size());
    for (std::uint32_t start = 0; start < n; ++start) {
        if (from[start] == start) {
            continue;
        }
        TMemRec held = std::move(data[start]);
        std::uint32_t to = start;
        while (from[to] != start) {
            const std::uint32_t source = from[to];
            data[to] = std::move(data[source]);
            from[to] = to;
            to = source;
        }
        data[to] = std::move(held);
        from[to] = to;
    }
}

} // namespace

void SortRows(TMemRecArray& rows, int column, bool ascending, std::mt19937& random,
              const SuffixLetters& letters) {
    const int n = rows.Count();
    if (n < 2) {
        return;
    }
    std::vector<std::uint32_t> at(static_cast<std::size_t>(n));
    std::iota(at.begin(), at.end(), 0u);
    if (n >= 5) {
        // A shuffle first keeps the last-item pivot from meeting sorted input.
        std::uniform_int_distribution<int> pick(0, n - 1);
        for (int i = 0; i < n; ++i) {
            int j = pick(random);
            while (j == i) {
                j = pick(random);
            }
            std::swap(at[std::size_t(i)], at[std::size_t(j)]);
        }
    }
    std::vector<std::uint32_t> order = column == colId || column == colModified
                                           ? SortedNumbers(rows, at, column, ascending)
                                           : SortedText(rows, at, column, ascending, letters);
    at = {};
    Arrange(rows, order);
}

} // namespace tavlets::store

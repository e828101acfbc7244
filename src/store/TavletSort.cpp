#include "TavletSort.h"

#include "common/TCodePage.h"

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

struct SortKey {
    std::string text;
    double number = 0;
};

SortKey KeyOf(const TMemRec& row, int column, const SuffixLetters& letters) {
    const TCodePage& cp = AnsiCodePage();
    SortKey key;
    switch (column) {
    case colName:
        key.text = cp.UpperCase(row.Name.View());
        break;
    case colText:
        key.text = cp.UpperCase(row.Replacement());
        break;
    case colId:
        key.number = row.RecordId;
        break;
    case colModified:
        key.number = row.Modified;
        break;
    case colScope:
        key.text = row.GlobalScope == 1 ? "GLOBAL" : "WINDOW";
        break;
    case colNotes:
        key.text = cp.UpperCase(row.NotesHead.View());
        break;
    case colSuffixes:
        key.text = cp.UpperCase(SuffixKeysText(row, letters));
        break;
    default:
        break;
    }
    return key;
}

class Sorter {
public:
    Sorter(std::vector<SortKey>& keys, bool numeric, bool ascending)
        : keys_(keys), numeric_(numeric), sign_(ascending ? 1 : -1) {}

    int Compare(int a, int b) const {
        const SortKey& x = keys_[std::size_t(a)];
        const SortKey& y = keys_[std::size_t(b)];
        int c = 0;
        if (numeric_) {
            c = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
        } else {
            c = x.text.compare(y.text);
            c = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        return sign_ * c;
    }

    // Quicksort with the last element as pivot; the smaller side recurses.
    void Sort(std::vector<int>& order, int lo, int hi) const {
        while (lo < hi) {
            const int pivot = order[std::size_t(hi)];
            int store = lo;
            for (int i = lo; i < hi; ++i) {
                if (Compare(order[std::size_t(i)], pivot) < 0) {
                    std::swap(order[std::size_t(i)], order[std::size_t(store)]);
                    ++store;
                }
            }
            std::swap(order[std::size_t(store)], order[std::size_t(hi)]);
            if (store - lo < hi - store) {
                Sort(order, lo, store - 1);
                lo = store + 1;
            } else {
                Sort(order, store + 1, hi);
                hi = store - 1;
            }
        }
    }

private:
    std::vector<SortKey>& keys_;
    bool numeric_;
    int sign_;
};

} // namespace

void SortRows(TMemRecArray& rows, int column, bool ascending, std::mt19937& random,
              const SuffixLetters& letters) {
    const int n = rows.Count();
    if (n < 2) {
        return;
    }
    if (n >= 5) {
        // A shuffle first keeps the last-element pivot from meeting sorted input.
        std::uniform_int_distribution<int> pick(0, n - 1);
        for (int i = 0; i < n; ++i) {
            int j = pick(random);
            while (j == i) {
                j = pick(random);
            }
            rows.Exchange(i, j);
        }
    }
    std::vector<SortKey> keys;
    keys.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        keys.push_back(KeyOf(*rows.ItemPtr(i), column, letters));
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        order[std::size_t(i)] = i;
    }
    const bool numeric = column == colId || column == colModified;
    Sorter(keys, numeric, ascending).Sort(order, 0, n - 1);

    std::vector<TMemRec> sorted;
    sorted.reserve(std::size_t(n));
    for (const int i : order) {
        sorted.push_back(std::move(*rows.ItemPtr(i)));
    }
    for (int i = 0; i < n; ++i) {
        *rows.ItemPtr(i) = std::move(sorted[std::size_t(i)]);
    }
}

} // namespace tavlets::store

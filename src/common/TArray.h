#pragma once
// A growable array of records in one contiguous buffer. The allocation grows by
// whole steps of GrowthStep records and shrinks only on Pack; records past Count
// are value-initialised ("zero-filled"). Out-of-range calls raise
// AssertionFailure.
//
// The sort is a particular quicksort, not std::sort: table order decides which
// tavlet fires first, so records with equal keys must end up exactly where this
// algorithm puts them.

#include "AssertionFailure.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <utility>
#include <vector>

namespace tavlets {

template <typename T> class TArray {
public:
    static constexpr int GrowthStep = 4;

    // compare(a, b) < 0, == 0 or > 0, as a comes before, with, or after b.
    using CompareFn = int (*)(const T& a, const T& b);
    using CompareWithFn = int (*)(void* context, const T& a, const T& b);

    TArray() = default;
    virtual ~TArray() = default;
    TArray(const TArray&) = default;
    TArray& operator=(const TArray&) = default;
    TArray(TArray&&) noexcept = default;
    TArray& operator=(TArray&&) noexcept = default;

    int Count() const { return count_; }
    int High() const { return count_ - 1; }
    // Allocated records; the allocated size in bytes is Capacity() * sizeof(T).
    int Capacity() const { return static_cast<int>(items_.size()); }

    // Counts the changes that may have been made: every mutating call and every
    // writable access moves it on, so a reader that keeps something derived
    // from the records (an index) knows when to build it again.
    std::uint64_t Generation() const { return generation_; }

    // Count 0, every record reset; the allocation is kept.
    void Clear() {
        Touch();
        std::fill(items_.begin(), items_.end(), T{});
        count_ = 0;
    }

    T& Get(int i) {
        CheckIndex(i);
        Touch();
        return items_[std::size_t(i)];
    }
    const T& Get(int i) const {
        CheckIndex(i);
        return items_[std::size_t(i)];
    }
    void Put(int i, const T& rec) { Get(i) = rec; }

    T* Data() {
        Touch();
        return items_.data();
    }
    const T* Data() const { return items_.data(); }
    // No range check: i must lie within the allocation.
    T* ItemPtr(int i) {
        Touch();
        return items_.data() + i;
    }
    const T* ItemPtr(int i) const { return items_.data() + i; }

    // Stores at i; beyond Count the allocation first grows by whole steps until
    // it holds record i, and Count becomes i + 1.
    void SetAt(int i, const T& rec) {
        if (i < 0) {
            throw AssertionFailure();
        }
        Touch();
        if (i >= count_) {
            GrowToHold(i + 1);
            count_ = i + 1;
        }
        items_[std::size_t(i)] = rec;
    }

    int Add(const T& rec) {
        Touch();
        GrowToHold(count_ + 1);
        items_[std::size_t(count_)] = rec;
        return count_++;
    }

    // i may equal Count; later records move up by one.
    void Insert(int i, const T& rec) {
        if (i < 0 || i > count_) {
            throw AssertionFailure();
        }
        Touch();
        GrowToHold(count_ + 1);
        std::move_backward(items_.begin() + i, items_.begin() + count_,
                           items_.begin() + count_ + 1);
        items_[std::size_t(i)] = rec;
        ++count_;
    }

    // Removes records i .. i + n - 1; those after them move down by n.
    void Delete(int i, int n = 1) {
        CheckIndex(i);
        if (n < 0 || n > count_ - i) {
            throw AssertionFailure();
        }
        Touch();
        std::move(items_.begin() + i + n, items_.begin() + count_, items_.begin() + i);
        std::fill(items_.begin() + count_ - n, items_.begin() + count_, T{});
        count_ -= n;
    }

    void Exchange(int i, int j) {
        CheckIndex(i);
        CheckIndex(j);
        Touch();
        std::swap(items_[std::size_t(i)], items_[std::size_t(j)]);
    }

    // Shrinks the allocation to Count records.
    void Pack() {
        Touch();
        items_.resize(std::size_t(count_));
        items_.shrink_to_fit();
    }

    // Sorts records lo..hi; hi -1 means the last record.
    template <typename Compare> void Sort(int lo, int hi, Compare compare) {
        if (hi == -1) {
            hi = High();
        }
        if (lo < 0 || hi >= count_) {
            throw AssertionFailure();
        }
        Touch();
        QuickSort(lo, hi, compare);
    }
    void SortWith(int lo, int hi, CompareWithFn compare, void* context) {
        Sort(lo, hi, [&](const T& a, const T& b) { return compare(context, a, b); });
    }
    // The default order for 32-bit records: as unsigned numbers.
    void Sort(int lo = 0, int hi = -1) requires std::integral<T> &&(sizeof(T) == 4) {
        Sort(lo, hi, &CompareUnsigned);
    }
    static int CompareUnsigned(const T& a, const T& b) requires std::integral<T> &&
        (sizeof(T) == 4) {
        const auto x = static_cast<std::uint32_t>(a);
        const auto y = static_cast<std::uint32_t>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }

private:
    void Touch() { ++generation_; }

    void CheckIndex(int i) const {
        if (i < 0 || i >= count_) {
            throw AssertionFailure();
        }
    }

    void GrowToHold(int records) {
        if (records > Capacity()) {
            const int steps = (records - Capacity() + GrowthStep - 1) / GrowthStep;
            items_.resize(items_.size() + std::size_t(steps) * GrowthStep);
        }
    }

    T& At(int i) { return items_[std::size_t(i)]; }
    void Swap(int i, int j) { std::swap(At(i), At(j)); }

    // Ranges of 8 or more records are partitioned around a copy of the middle
    // record; 3 to 7 records go by insertion sort, 2 by one comparison. The
    // smaller side is sorted by recursion and the larger one by the loop, which
    // bounds the stack without changing the order.
    template <typename Compare> void QuickSort(int lo, int hi, Compare& compare) {
        while (hi - lo > 6) {
            const int mid = (lo + hi) / 2;
            const T pivot = At(mid);
            Swap(mid, hi);
            int i = lo;
            int j = hi;
            while (i < j) {
                while (i < j && compare(At(i), pivot) < 1) {
                    ++i;
                }
                while (i < j && compare(pivot, At(j)) < 1) {
                    --j;
                }
                if (i < j) {
                    Swap(i, j);
                }
            }
            Swap(j, hi);
            // Now i == j: lo..i-1 hold records not after the pivot, j+1..hi not before it.
            if (i - 1 - lo < hi - (j + 1)) {
                QuickSort(lo, i - 1, compare);
                lo = j + 1;
            } else {
                QuickSort(j + 1, hi, compare);
                hi = i - 1;
            }
        }
        if (hi - lo == 1) {
            if (compare(At(lo), At(hi)) >= 1) {
                Swap(lo, hi);
            }
        } else if (hi - lo >= 2) {
            for (int k = lo + 1; k <= hi; ++k) {
                for (int m = k; m > lo && compare(At(m - 1), At(m)) >= 1; --m) {
                    Swap(m - 1, m);
                }
            }
        }
    }

    std::vector<T> items_;
    int count_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace tavlets

#pragma once
// The chunk directory of a data file, in file order, with an index from
// (kind, id) to the live entry so that a chunk lookup never scans the directory.

#include "DataFileFormat.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavlets::store {

class TChunkDirectory {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    const TChunkEntry& Entry(int i) const { return entries_[std::size_t(i)]; }
    const std::vector<TChunkEntry>& Entries() const { return entries_; }

    void Clear();
    // Takes entries as read from the file.
    void Assign(std::vector<TChunkEntry> entries);

    // Index of the live entry for (kind, id), or -1. With several live entries
    // for one pair (a damaged file) the first in directory order counts.
    int Find(std::uint8_t kind, std::int32_t id) const;
    // Index of the first free extent (Flags exactly 0) of at least length bytes, or -1.
    int FirstFit(std::uint32_t length) const;

    // Replaces entry i, or appends when i == Count(); returns the index.
    int Put(int i, const TChunkEntry& entry);
    int Append(const TChunkEntry& entry) { return Put(Count(), entry); }

    // Remembers the directory as it is now; Rollback returns to it, undoing
    // every Put and Append since, so that a change whose writes failed leaves
    // no trace in memory. Costs only the entries changed, not a copy.
    void Mark();
    void Rollback();

    // Checks every entry that a reader or writer may use against the data area
    // [HeaderSize, dataEnd); the first fault found, or nothing.
    std::optional<std::string> Validate(std::uint64_t dataEnd) const;

    // Counts every time a live entry stopped being live (freed, replaced,
    // rolled back, the directory read again): while it stays the same, no
    // (kind, id) pair that was taken has become free.
    std::uint64_t Releases() const { return releases_; }

    // Number and total bytes of the free extents.
    int FreeCount() const;
    std::uint64_t FreeBytes() const;

private:
    static std::uint64_t Key(std::uint8_t kind, std::int32_t id) {
        return (std::uint64_t(kind) << 32) | std::uint32_t(id);
    }
    void IndexEntry(int i);
    void UnindexEntry(int i);

    std::vector<TChunkEntry> entries_;
    std::unordered_map<std::uint64_t, int> live_;
    std::set<int> free_; // indexes of the free extents, in directory order

    std::uint64_t releases_ = 0;
    bool shadowed_ = false; // some live entry hides behind an earlier one of its pair
    int markedCount_ = 0;
    std::vector<std::pair<int, TChunkEntry>> replaced_; // since the mark, oldest first
};

} // namespace tavlets::store

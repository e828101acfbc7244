#include "TChunkDirectory.h"

namespace tavlets::store {

void TChunkDirectory::Clear() {
    ++releases_;
    shadowed_ = false;
    entries_.clear();
    live_.clear();
    free_.clear();
    markedCount_ = 0;
    replaced_.clear();
}

void TChunkDirectory::Assign(std::vector<TChunkEntry> entries) {
    ++releases_;
    shadowed_ = false;
    entries_ = std::move(entries);
    live_.clear();
    free_.clear();
    markedCount_ = Count();
    replaced_.clear();
    live_.reserve(entries_.size());
    for (int i = 0; i < Count(); ++i) {
        IndexEntry(i);
    }
}

int TChunkDirectory::Find(std::uint8_t kind, std::int32_t id) const {
    const auto it = live_.find(Key(kind, id));
    return it == live_.end() ? -1 : it->second;
}

int TChunkDirectory::FirstFit(std::uint32_t length) const {
    for (const int i : free_) {
        if (entries_[std::size_t(i)].Length >= length) {
            return i;
        }
    }
    return -1;
}

void TChunkDirectory::IndexEntry(int i) {
    const TChunkEntry& e = entries_[std::size_t(i)];
    if (e.IsFree()) {
        free_.insert(i);
    }
    if (e.IsLive()) {
        // The first live entry of a pair wins, as a scan in file order would find it.
        shadowed_ = !live_.try_emplace(Key(e.Kind, e.ID), i).second || shadowed_;
    }
}

void TChunkDirectory::UnindexEntry(int i) {
    const TChunkEntry& e = entries_[std::size_t(i)];
    free_.erase(i);
    const auto it = live_.find(Key(e.Kind, e.ID));
    if (it == live_.end() || it->second != i) {
        return;
    }
    live_.erase(it);
    ++releases_;
    // A damaged file may hold a later live entry for the same pair; only one
    // where a pair was found twice is searched.
    for (int j = i + 1; shadowed_ && j < Count(); ++j) {
        const TChunkEntry& other = entries_[std::size_t(j)];
        if (other.IsLive() && other.Kind == e.Kind && other.ID == e.ID) {
            live_.emplace(Key(e.Kind, e.ID), j);
            break;
        }
    }
}

int TChunkDirectory::Put(int i, const TChunkEntry& entry) {
    if (i == Count()) {
        entries_.push_back(entry);
    } else {
        if (i < markedCount_) {
            replaced_.emplace_back(i, entries_[std::size_t(i)]);
        }
        UnindexEntry(i);
        entries_[std::size_t(i)] = entry;
    }
    IndexEntry(i);
    return i;
}

void TChunkDirectory::Mark() {
    markedCount_ = Count();
    replaced_.clear();
}

void TChunkDirectory::Rollback() {
    // Drop what was appended, from the back, then put back what was replaced,
    // newest first, so the first value each entry had is the one that stays.
    while (Count() > markedCount_) {
        UnindexEntry(Count() - 1);
        entries_.pop_back();
    }
    const auto replaced = std::move(replaced_);
    replaced_.clear();
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
        UnindexEntry(it->first);
        entries_[std::size_t(it->first)] = it->second;
        IndexEntry(it->first);
    }
}

std::optional<std::string> TChunkDirectory::Validate(std::uint64_t dataEnd) const {
    for (int i = 0; i < Count(); ++i) {
        const TChunkEntry& e = entries_[std::size_t(i)];
        // No writer leaves other flags, a kind past the last, or an entry of
        // nothing but zeros: a directory read from the wrong place (a file
        // cut short) or a page of it lost.
        if (e.Flags > (cfLive | cfIgnored) || e.Kind > ckWindowOnly ||
            (e.Flags == 0 && e.Kind == 0 && e.Offset == 0 && e.Length == 0)) {
            return "directory entry " + std::to_string(i) + " is not one any writer makes (flags " +
                   std::to_string(e.Flags) + ", kind " + std::to_string(e.Kind) +
                   "): the directory is cut short or overwritten";
        }
        if (!e.IsLive() && !e.IsFree()) {
            continue; // ignored entries are neither read nor reused
        }
        if (e.Length == 0) {
            continue;
        }
        const std::int64_t offset = e.Offset;
        if (offset < std::int64_t(HeaderSize) || std::uint64_t(offset) + e.Length > dataEnd) {
            return "directory entry " + std::to_string(i) + " (kind " + std::to_string(e.Kind) +
                   ", id " + std::to_string(e.ID) + ") points outside the data area: offset " +
                   std::to_string(offset) + ", length " + std::to_string(e.Length) +
                   ", data area 24.." + std::to_string(dataEnd);
        }
    }
    return std::nullopt;
}

int TChunkDirectory::FreeCount() const {
    return static_cast<int>(free_.size());
}

std::uint64_t TChunkDirectory::FreeBytes() const {
    std::uint64_t n = 0;
    for (const TChunkEntry& e : entries_) {
        n += e.IsFree() ? e.Length : 0;
    }
    return n;
}

} // namespace tavlets::store

#include "TPendingChange.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

namespace tavlets::store {

TPendingChange::TPendingChange(platform::FileSystem& files, const std::string& dataPath,
                               platform::File& file)
    : file_(file), journal_(files, dataPath), originalSize_(file.Size()), fileSize_(originalSize_) {
}

std::uint64_t TPendingChange::HeldEnd() const {
    if (held_.empty()) {
        return 0;
    }
    const auto& last = *held_.rbegin();
    return last.first + last.second.size();
}

std::uint64_t TPendingChange::Size() {
    return std::max(fileSize_, HeldEnd());
}

std::size_t TPendingChange::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    const std::uint64_t size = Size();
    if (offset >= size) {
        return 0;
    }
    n = std::size_t(std::min<std::uint64_t>(n, size - offset));
    char* out = static_cast<char*>(buffer);
    std::size_t got = 0;
    if (offset < fileSize_) {
        got =
            file_.ReadAt(offset, out, std::size_t(std::min<std::uint64_t>(n, fileSize_ - offset)));
    }
    std::memset(out + got, 0, n - got);
    const std::uint64_t end = offset + n;
    auto it = held_.upper_bound(offset);
    if (it != held_.begin()) {
        --it;
    }
    for (; it != held_.end() && it->first < end; ++it) {
        const std::uint64_t from = std::max(offset, it->first);
        const std::uint64_t to = std::min(end, it->first + it->second.size());
        if (from < to) {
            std::memcpy(out + (from - offset), it->second.data() + (from - it->first), to - from);
        }
    }
    return n;
}

void TPendingChange::WriteAt(std::uint64_t offset, const void* buffer, std::size_t n) {
    if (n == 0) {
        return;
    }
    const char* bytes = static_cast<const char*>(buffer);
    const std::uint64_t end = offset + n;
    // The first held range that may overlap.
    auto first = held_.upper_bound(offset);
    if (first != held_.begin() &&
        std::prev(first)->first + std::prev(first)->second.size() > offset) {
        --first;
    }
    auto last = first;
    while (last != held_.end() && last->first < end) {
        ++last;
    }
    if (first == last) {
        held_.emplace(offset, std::string(bytes, n));
        heldBytes_ += n;
    } else if (std::next(first) == last && first->first <= offset &&
               first->first + first->second.size() >= end) {
        // Inside one held range: rewritten where it is.
        std::memcpy(first->second.data() + (offset - first->first), bytes, n);
    } else {
        // Grown into one range: the first when it starts before the write,
        // so that a file written front to back extends one buffer.
        const std::uint64_t start = std::min(offset, first->first);
        const auto& tail = *std::prev(last);
        const std::uint64_t stop = std::max(end, tail.first + tail.second.size());
        std::string merged;
        auto from = first;
        if (first->first == start) {
            merged = std::move(first->second);
            heldBytes_ -= merged.size();
            ++from;
        }
        merged.resize(std::size_t(stop - start), '\0');
        for (auto it = from; it != last; ++it) {
            std::memcpy(merged.data() + (it->first - start), it->second.data(), it->second.size());
            heldBytes_ -= it->second.size();
        }
        std::memcpy(merged.data() + (offset - start), bytes, n);
        held_.erase(first, last);
        heldBytes_ += merged.size();
        held_.emplace(start, std::move(merged));
    }
    if (heldBytes_ > SpillBytes) {
        WriteOut();
    }
}

void TPendingChange::Truncate(std::uint64_t) {
    throw platform::FileIOError(EINVAL, "A change to a data file cannot cut the file.");
}

void TPendingChange::WriteOut() {
    // What the writes overwrite of the file as it was before the change; a
    // range written out earlier in the change is saved again, and undone
    // newest first, so that the oldest copy wins.
    std::vector<JournalRecord> saved;
    // Bytes past the old end need no copy: the file is cut back to it.
    for (const auto& [offset, bytes] : held_) {
        if (offset >= originalSize_) {
            continue;
        }
        JournalRecord r;
        r.offset = offset;
        r.bytes.resize(std::size_t(std::min<std::uint64_t>(bytes.size(), originalSize_ - offset)));
        if (file_.ReadAt(offset, r.bytes.data(), r.bytes.size()) < r.bytes.size()) {
            throw platform::FileIOError(EIO, "The file could not be read back before a change.");
        }
        saved.push_back(std::move(r));
    }
    journal_.Append(originalSize_, saved);
    for (const auto& [offset, bytes] : held_) {
        file_.WriteAt(offset, bytes.data(), bytes.size());
    }
    fileSize_ = Size();
    held_.clear();
    heldBytes_ = 0;
}

void TPendingChange::Commit() {
    if (Empty()) {
        return;
    }
    try {
        WriteOut();
        file_.Sync();
        journal_.Remove();
    } catch (...) {
        RollBack();
        throw;
    }
}

void TPendingChange::Abandon() noexcept {
    held_.clear();
    heldBytes_ = 0;
    RollBack();
}

void TPendingChange::RollBack() noexcept {
    held_.clear();
    heldBytes_ = 0;
    try {
        journal_.RollBack(file_);
        fileSize_ = originalSize_;
    } catch (...) {
        // The journal stays beside the file; the next open puts it back.
    }
}

} // namespace tavlets::store

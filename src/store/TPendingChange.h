#pragma once
// The writes of one change to a data file, held in memory until the change is
// complete and then written under the protection of the rollback journal:
// first the bytes they overwrite go to the journal, which is flushed; then
// the writes go to the file, which is flushed; then the journal goes. Reads
// through this object see the file as the change has made it so far.
//
// A change too large to hold (an import, a conversion) is written out in
// parts on the way, each part journalled the same way first; undoing it then
// puts the file back from the journal.

#include "TRollbackJournal.h"

#include "platform/FileSystem.h"

#include <cstdint>
#include <map>
#include <string>

namespace tavlets::store {

class TPendingChange : public platform::File {
public:
    // file: the data file, open for writing, held by the caller for the
    // whole change.
    TPendingChange(platform::FileSystem& files, const std::string& dataPath, platform::File& file);

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override;
    // Held until Commit.
    void WriteAt(std::uint64_t offset, const void* buffer, std::size_t n) override;
    std::uint64_t Size() override;
    // A change only writes; it never cuts the file.
    void Truncate(std::uint64_t size) override;
    void Sync() override {}

    bool Empty() const { return held_.empty() && !journal_.Started(); }

    // Writes the change into the file for good. Raises FileIOError; the file
    // is then as it was before the change (or, when even that failed, the
    // journal stays, and the next open puts it back).
    void Commit();
    // Drops the change; what was already written out is put back. Never
    // raises: a file that could not be put back keeps its journal, and the
    // next open puts it back.
    void Abandon() noexcept;

    // Bytes held in memory before a part is written out.
    static constexpr std::uint64_t SpillBytes = 32ull << 20;

private:
    // Journals and writes what is held, without flushing the file.
    void WriteOut();
    void RollBack() noexcept;
    std::uint64_t HeldEnd() const;

    platform::File& file_;
    TRollbackJournal journal_;
    std::uint64_t originalSize_;
    std::uint64_t fileSize_;                    // what the file on disk holds now
    std::map<std::uint64_t, std::string> held_; // non-overlapping, by offset
    std::uint64_t heldBytes_ = 0;
};

} // namespace tavlets::store

#pragma once
// The rollback journal of a data file: while a change is written into the
// file, a file beside it ("name.tvx-journal") holds the file's length and
// every byte the change overwrites, as they were before the change. The
// journal is flushed before the first byte of the file is overwritten and
// removed once the file itself is flushed, so a crash or power loss at any
// moment leaves either a file without a journal (no change, or all of it) or
// a journal from which the file is put back as it was.
//
// Layout, little-endian: a 24-byte head ("tvxjrnl1", the file's length
// before the change, a CRC-32 of those 16 bytes, 4 zero bytes), then records
// of an 8-byte offset, a 4-byte length, a CRC-32 of the offset, the length
// and the bytes, and the bytes. A record torn by a crash ends the journal;
// it belongs to writes the file never received.

#include "platform/FileSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavlets::store {

struct JournalRecord {
    std::uint64_t offset = 0;
    std::string bytes; // as the file held them before the change
};

// The journal's path for a data file.
std::string JournalPathOf(const std::string& dataPath);

class TRollbackJournal {
public:
    TRollbackJournal(platform::FileSystem& files, std::string dataPath);
    ~TRollbackJournal();
    TRollbackJournal(const TRollbackJournal&) = delete;
    TRollbackJournal& operator=(const TRollbackJournal&) = delete;

    // Adds records and makes them durable. The first call creates the journal
    // with the file's length before the change and makes its folder entry
    // durable too. Raises FileIOError.
    void Append(std::uint64_t originalSize, const std::vector<JournalRecord>& records);
    // Whether Append created the journal and it is still there.
    bool Started() const { return file_ != nullptr; }
    // Removes the journal: the change is complete. Raises FileIOError when the
    // journal stays behind (it would undo the change at the next open).
    void Remove();
    // Puts the file back from the records appended so far (newest first),
    // cuts it to its length before the change, flushes it and removes the
    // journal. Raises FileIOError; the journal then stays for the next open.
    void RollBack(platform::File& data);

private:
    platform::FileSystem& files_;
    std::string dataPath_;
    std::string path_;
    std::unique_ptr<platform::File> file_;
    std::uint64_t end_ = 0;
    std::uint64_t originalSize_ = 0;
    std::vector<JournalRecord> records_;
};

// What an open found of a journal left by a change that did not finish.
struct JournalRecovery {
    bool found = false;      // a journal was there
    bool rolledBack = false; // the file was put back (the head was whole)
    int records = 0;
    std::uint64_t originalSize = 0;
};

// Reads the journal of dataPath, if there is one, and puts data (opened for
// writing by the caller, who holds it exclusively) back as it was before the
// unfinished change; then removes the journal. A journal whose head is torn
// was never flushed, so the file was not touched: it is only removed. Raises
// FileIOError when the file could not be put back; the journal then stays.
JournalRecovery RecoverFromJournal(platform::FileSystem& files, const std::string& dataPath,
                                   platform::File& data);

} // namespace tavlets::store

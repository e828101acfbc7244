#pragma once
// The tavlets of an import written in batches of whole tavlets, each batch
// one change of the target file (one LockFile / UnlockFile bracket): memory
// stays bounded, and a batch that cannot be written loses no earlier one.
//
// A batch holds at least `size` tavlets, and up to a quarter of the tavlets
// in the file: each batch writes the file's whole directory once, so
// batches grow with the file and a long import stays linear. A batch ends
// early once its texts reach MaxBatchBytes.

#include "ImportResult.h"
#include "TDatabase.h"
#include "TavletNameIndex.h"

#include <cstddef>
#include <string>

namespace tavlets::store {

class ImportBatch {
public:
    // The data file could not be opened for the next batch; the open has
    // told the user why.
    struct LockFailed {};

    ImportBatch(TDatabase& db, TDataFile& file, const std::string& target, int size)
        : db_(db), file_(file), target_(target), size_(size) {}
    // Never raises: a batch still held is dropped.
    ~ImportBatch() { Drop(); }
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;

    // Opens a batch unless one is open. Raises LockFailed. The name index
    // is rebuilt when another program changed the file meanwhile.
    void Begin();
    // One tavlet more was saved, with a text of textBytes; a full batch is written.
    void Saved(bool replaced, std::size_t textBytes);
    // Writes the batch and adds its counts to result. Raises
    // platform::FileIOError when it could not be written.
    void Commit();
    // Closes the batch under way without raising: a change in which an
    // operation failed is dropped; a whole one is written if it can be, and
    // is not counted.
    void Drop() noexcept;

    static constexpr std::size_t MaxBatchBytes = 8u << 20;

    TavletNameIndex& Names() { return names_; }
    // What the written batches did.
    ImportResult& Result() { return result_; }

private:
    TDatabase& db_;
    TDataFile& file_;
    std::string target_;
    int size_;
    bool open_ = false;
    int added_ = 0;
    int replaced_ = 0;
    std::size_t bytes_ = 0;
    TavletNameIndex names_;
    ImportResult result_;
};

} // namespace tavlets::store

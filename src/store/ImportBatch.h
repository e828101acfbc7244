#pragma once
// The tavlets of an import written in batches of whole tavlets, each batch
// one change of the target file (one LockFile / UnlockFile bracket): memory
// stays bounded, and a batch that cannot be written loses no earlier one.

#include "ImportResult.h"
#include "TDatabase.h"
#include "TavletNameIndex.h"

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
    // One tavlet more was saved; a full batch is written.
    void Saved(bool replaced);
    // Writes the batch and adds its counts to result. Raises
    // platform::FileIOError when it could not be written.
    void Commit();
    // Closes the batch under way without raising: a change in which an
    // operation failed is dropped; a whole one is written if it can be, and
    // is not counted.
    void Drop() noexcept;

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
    TavletNameIndex names_;
    ImportResult result_;
};

} // namespace tavlets::store

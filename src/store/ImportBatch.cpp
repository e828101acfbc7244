#include "ImportBatch.h"

#include <algorithm>

namespace tavlets::store {

void ImportBatch::Begin() {
    if (open_) {
        return;
    }
    if (!db_.LockFile(target_)) {
        throw LockFailed();
    }
    open_ = true;
    // A batch writes many chunks: the directory follows once, at its end.
    file_.DeferDirectoryWrites();
    if (names_.BuiltFrom() != file_.LoadCount()) {
        names_.Build(file_);
    }
}

void ImportBatch::Saved(bool replaced, std::size_t textBytes) {
    ++(replaced ? replaced_ : added_);
    bytes_ += textBytes;
    const int full = std::max(size_, file_.Rows().Count() / 4);
    if (added_ + replaced_ >= full || bytes_ >= MaxBatchBytes) {
        Commit();
    }
}

void ImportBatch::Commit() {
    if (!open_) {
        return;
    }
    open_ = false;
    const int added = added_;
    const int replaced = replaced_;
    added_ = replaced_ = 0;
    bytes_ = 0;
    db_.UnlockFile(target_); // raises when the batch could not be written
    result_.added += added;
    result_.replaced += replaced;
}

void ImportBatch::Drop() noexcept {
    if (!open_) {
        return;
    }
    open_ = false;
    added_ = replaced_ = 0;
    bytes_ = 0;
    try {
        // After a failed operation the change is dropped without a word;
        // only a change that failed to be written raises, and nothing of it
        // counts.
        db_.UnlockFile(target_);
    } catch (...) {
    }
}

} // namespace tavlets::store

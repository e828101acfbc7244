#pragma once
// One tavlet data file (.tvx): its format, its chunk directory, and a copy of
// every tavlet and category of the file in memory. The file is read and
// written in small pieces (chunks) inside nested open/close brackets, with
// share modes that let several programs use one file; every outer open checks
// the change counter and modification time and reloads what another program
// changed.

#include "DataFileFormat.h"
#include "TChunkDirectory.h"
#include "TPendingChange.h"

#include "common/SuffixLetters.h"
#include "common/TBSTree.h"
#include "common/TCatRec.h"
#include "common/TImportRec.h"
#include "common/TMemRecArray.h"
#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavlets::store {

// The share modes of the data file's users (access in the low bits, sharing
// in the high nibble), passed to the file system as they are.
namespace dfm {
inline constexpr unsigned Read = 0;             // refresh, ReadTavlet, the first load
inline constexpr unsigned Exclusive = 18;       // every multi-chunk change
inline constexpr unsigned WriteDenyWrite = 34;  // WriteChunk
inline constexpr unsigned ReadDenyNone = 64;    // ReadChunk, detection, older formats
inline constexpr unsigned WriteDenyNone = 66;   // FreeChunk
inline constexpr unsigned CreateExclusive = 17; // CreateEmpty
} // namespace dfm

inline constexpr const char* DefaultBackupPattern = "_bak###.~tvx";

class TDataFile {
public:
    // Status dfsMissing when the file does not exist; otherwise, with loadNow,
    // one open and close that loads everything.
    TDataFile(platform::FileSystem& files, UserPrompt& prompt, std::string fileName, bool loadNow,
              std::string backupPattern = DefaultBackupPattern);
    ~TDataFile();
    TDataFile(const TDataFile&) = delete;
    TDataFile& operator=(const TDataFile&) = delete;

    const std::string& FileName() const { return fileName_; }
    TDataFileStatus Status() const { return status_; }
    const std::string& LastError() const { return lastError_; }
    // True when the last load found the file damaged (LastError says how).
    bool Damaged() const { return damaged_; }
    // Faults of single tavlets the last load found and got round (a text
    // shorter than its record says): the file loaded, these tavlets with what
    // their chunks hold. LastError names the last of them. Such a file is
    // read but not changed: every write raises until it is repaired.
    const std::vector<std::string>& LoadProblems() const { return loadProblems_; }
    const THeaderBlock& Header() const { return header_; }
    const TChunkDirectory& Directory() const { return directory_; }
    int OpenCount() const { return openCount_; }
    // How many full loads (directory and rows) this object has done.
    int LoadCount() const { return loadCount_; }

    // Nested open: true when the file is open afterwards (the count was raised).
    bool OpenDataFile(unsigned shareMode);
    // Nested close. The writes made since the outer open form one change,
    // which the outer close writes into the file whole, or not at all: it
    // raises FileIOError when the change could not be written, and the file
    // is then as it was before it. A change in which an operation failed
    // (see Bracket) is dropped at the outer close without a word.
    void CloseDataFile();
    // Inside an outer open, for a long series of chunk writes (an import):
    // the chunk directory and the header are written once, at the outer
    // close, instead of with every chunk, which would move the whole
    // directory each time. Nothing may read them from the file meanwhile.
    void DeferDirectoryWrites();
    // How long an open waits while another program holds the file, before
    // it tells the user that the file is in use.
    void SetBusyWaitMs(int ms) { busyWaitMs_ = ms; }

    // The file's format version (0 = not recognised); sets the status.
    int DetectVersion();
    bool CreateEmpty();

    bool WriteChunk(std::uint8_t kind, std::int32_t id, std::uint32_t length, const void* bytes);
    // Fills bufferSize bytes (zeros first); bufferSize -1 reads the whole chunk
    // into a buffer the caller sized by ChunkLength.
    bool ReadChunk(std::uint8_t kind, std::int32_t id, std::int64_t bufferSize, void* buffer);
    // The whole chunk into out.
    bool ReadChunk(std::uint8_t kind, std::int32_t id, std::string& out);
    std::uint32_t ChunkLength(std::uint8_t kind, std::int32_t id);
    void FreeChunk(std::uint8_t kind, std::int32_t id);

    bool ReadTavlet(std::int32_t id, TTavletHead& head, std::string& text, std::string& notes);
    // Returns the tavlet's id, or -1 when the file could not be opened.
    std::int32_t SaveTavlet(std::int32_t id, TTavletHead head, std::string_view text,
                            std::string_view notes);
    void UpdateTavletRecord(std::int32_t id, const TMemRec& row);
    void SetTavletEnabled(std::int32_t id, bool enabled);
    bool DeleteTavlet(std::int32_t id);
    std::int32_t FindTavletID(std::string_view name) const;

    // Copies the rows of a category (every row for CatTopLevel) into target.
    void ListTavlets(std::int32_t categoryId, TMemRecArray& target) const;
    // With CatTopLevel appends every row to target; returns the row count.
    int CountTavlets(std::int32_t categoryId, TMemRecArray& target) const;
    // Columns: 0 name, 1 text, 2 id, 3 modified, 4 scope, 5 notes, 6 suffixes
    // (written with letters, which must be the ones the list shows).
    void SortTavlets(int column, bool ascending, const SuffixLetters& letters);

    const TMemRecArray& Rows() const { return rows_; }
    int IndexOfRow(std::int32_t id) const;

    TCatArray GetCategories() const;
    void RemoveCategory(std::int32_t id);
    // Re-reads the categories and the tavlets' directory data of an open file.
    void LoadDirectory();

    // Converts a file of version 1000, 2001 or 2002 to the current format,
    // keeping a copy of the old file. False when it could not be done.
    bool ConvertOldFile(int version);
    // The copy the last conversion made (or tried to make) of the old file.
    const std::string& LastBackupName() const { return lastBackupName_; }
    bool BackupMade() const { return backupMade_; }

    // An open/close bracket that closes on every way out.
    class Bracket;

private:
    int DetectVersionOf(platform::File& file);
    bool OuterOpen(unsigned shareMode);
    // Opens the file, waiting while another program holds it (up to
    // busyWaitMs_); on failure the error of the last try.
    std::unique_ptr<platform::File> OpenWaiting(unsigned shareMode, platform::FileError& error);
    // Puts the file back from the journal of a change another run of a
    // program did not finish; false (and the user told) when it cannot be.
    bool RecoverUnfinishedChange();
    // The file as reads and writes see it: with the change so far, if any.
    platform::File& Io() { return change_ ? *change_ : *file_; }
    // The change that writes join, begun at the first write after the outer open.
    platform::File& Writer();
    // An operation failed inside the brackets: the change goes at the outer close.
    void AbandonDataFile();
    // The directory and header as they were before a change that was not
    // written, and a full reload at the next outer open.
    void UndoChange();
    // The directory and header block held back by DeferDirectoryWrites.
    void WriteDeferredDirectory();
    void ShowOpenError(int code, const std::string& text);
    bool LoadChanged();
    void FailLoad(const std::string& why);
    void LoadDirectoryInternal();
    // Builds every row from its chunks; a tavlet's own fault is noted in
    // loadProblems_ and does not stop the others.
    void SyncRecords();
    std::int32_t LowestFreeTavletId() const;
    bool ReadEntry(int index, std::uint64_t count, void* buffer);
    // Writes the header block for a file of fileSize bytes, counting one change.
    void WriteHeaderBlock(std::uint64_t fileSize);
    // Puts the chunk in its place and writes it, its entries and the header.
    void StoreChunk(std::uint8_t kind, std::int32_t id, std::uint32_t length, const void* bytes,
                    TDateTime now);
    void WriteEntry(int index, std::uint64_t dataEnd);
    std::uint64_t DataEnd();
    TMemRec* FindRow(std::int32_t id);
    void IndexRows() const;
    void RowsReordered() { rowIndexValid_ = false; }
    void ClearCategories();

    platform::FileSystem& files_;
    UserPrompt& prompt_;
    std::string fileName_;
    std::string backupPattern_;
    TDataFileStatus status_ = dfsReady;
    std::string lastError_;
    bool damaged_ = false;
    std::vector<std::string> loadProblems_;
    bool openFailed_ = false; // detection could not open the file
    int openErrorCode_ = 0;

    THeaderBlock header_;
    std::int32_t loadedChangeCount_ = 0;
    std::int64_t loadedModTime_ = -1;
    std::string lastBackupName_;
    bool backupMade_ = false;

    int openCount_ = 0;
    int loadCount_ = 0;
    std::unique_ptr<platform::File> file_;
    std::uint64_t realSize_ = 0;
    int busyWaitMs_ = 5000;

    // The change under way, and what it changed in memory.
    std::unique_ptr<TPendingChange> change_;
    bool changeFailed_ = false;
    bool deferDirectory_ = false;
    std::uint64_t deferredDataEnd_ = 0;
    THeaderBlock headerBeforeChange_;
    std::int32_t changeCountBeforeChange_ = 0;

    TChunkDirectory directory_;
    // Where the search for a free tavlet id may begin (see LowestFreeTavletId).
    mutable std::int32_t freeIdFrom_ = 0;
    mutable std::uint64_t freeIdReleases_ = ~std::uint64_t(0);
    mutable TBSTree<TCatRec> categories_;
    TMemRecArray rows_;
    mutable std::unordered_map<std::int32_t, int> rowIndex_;
    mutable bool rowIndexValid_ = false;

    // During a full load chunks are served from a window of the data area
    // read in one piece: files written front to back are read in a few large
    // reads into one reused buffer. Where the window keeps missing (chunks
    // scattered by reuse), each chunk is read on its own.
    std::unique_ptr<char[]> window_;
    std::uint64_t windowStart_ = 0;
    std::uint64_t windowSize_ = 0;
    std::uint64_t loadDataEnd_ = 0;
    int windowHits_ = 0;
    int windowMisses_ = 0;
    bool loadCacheActive_ = false;

    std::mt19937 random_{std::random_device{}()};
};

// Puts the file back from the journal of a change that a program did not
// finish, if there is one; false when a journal is still there afterwards
// (the file could not be put back, and must not be copied or replaced).
bool SettleUnfinishedChange(platform::FileSystem& files, UserPrompt& prompt,
                            const std::string& path);

// An open/close bracket that closes on every way out. Left by an exception,
// it marks the change under way as failed, so that nothing of it is written;
// left normally, an outer bracket writes the change, and raises when that fails.
class TDataFile::Bracket {
public:
    Bracket(TDataFile& file, unsigned mode)
        : file_(file), open_(file.OpenDataFile(mode)), exceptions_(std::uncaught_exceptions()) {}
    ~Bracket() noexcept(false) {
        if (!open_) {
            return;
        }
        if (std::uncaught_exceptions() > exceptions_) {
            file_.AbandonDataFile();
        } else {
            file_.CloseDataFile();
        }
    }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;
    // Open, and the directory loaded: chunks may be read and written.
    bool Ready() const { return open_ && file_.status_ == dfsReady; }

private:
    TDataFile& file_;
    bool open_;
    int exceptions_;
};

} // namespace tavlets::store

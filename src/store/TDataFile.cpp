// TDataFile: opening, detection, creation and the chunk operations.

#include "TDataFile.h"

#include "OldFormatReader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

namespace tavlets::store {

using platform::FileError;
using platform::FileIOError;

namespace {

const char* const OpenCaption = "Tavlets OpenDatafile";

// The window through which a full load reads the data area.
constexpr std::uint64_t LoadWindowSize = 1ull << 20;

// Whether the file holds a sound chunk directory of the current format: every
// entry inside the data area. A write cut short leaves the header's recorded
// size behind while the directory is still whole; a file of the older 2002
// layout has record bytes where the header block would be and fails this.
bool HoldsCurrentDirectory(platform::File& file, std::uint64_t size, const THeaderBlock& block) {
    const std::uint64_t bytes = std::uint64_t(block.EntryCount) * ChunkEntrySize;
    if (block.EntryCount == 0 || bytes > size - HeaderSize) {
        return false;
    }
    const std::uint64_t dataEnd = size - bytes;
    std::vector<TChunkEntry> entries(block.EntryCount);
    if (file.ReadAt(dataEnd, entries.data(), bytes) < bytes) {
        return false;
    }
    return std::all_of(entries.begin(), entries.end(), [&](const TChunkEntry& e) {
        const std::int64_t offset = e.Offset;
        return e.Flags <= 3 && e.Kind <= ckWindowOnly &&
               (offset == 0 ? e.Length == 0
                            : offset >= std::int64_t(HeaderSize) &&
                                  std::uint64_t(offset) + e.Length <= dataEnd);
    });
}

// Whether everything after the 8-byte head is whole 2002 records, each of
// them plausible: a name of at most 32 characters, flags of 0 or 1, a text
// length that fits the text field and a known case mode.
bool HoldsVersion2002Records(platform::File& file, std::uint64_t size) {
    if ((size - 8) % Version2002RecordSize != 0) {
        return false;
    }
    unsigned char record[Version2002RecordSize];
    for (std::uint64_t at = 8; at < size; at += Version2002RecordSize) {
        if (file.ReadAt(at, record, sizeof record) < sizeof record) {
            return false;
        }
        std::uint16_t replLen = 0;
        std::uint16_t caseMode = 0;
        std::memcpy(&replLen, record + 34, 2);
        std::memcpy(&caseMode, record + 3038, 2);
        if (record[0] > 32 || record[33] > 1 || replLen > 3001 || record[3037] > 1 ||
            caseMode > 3 || record[3042] > 1 || record[3043] > 1) {
            return false;
        }
    }
    return true;
}

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

TDataFile::TDataFile(platform::FileSystem& files, UserPrompt& prompt, std::string fileName,
                     bool loadNow, std::string backupPattern)
    : files_(files), prompt_(prompt), fileName_(std::move(fileName)),
      backupPattern_(std::move(backupPattern)) {
    if (!files_.Exists(fileName_)) {
        status_ = dfsMissing;
    } else if (loadNow) {
        if (OpenDataFile(dfm::Read)) {
            CloseDataFile();
        }
    } else {
        status_ = dfsReady;
    }
}

TDataFile::~TDataFile() = default;

// ---- Detection and creation -------------------------------------------------

int TDataFile::DetectVersion() {
    openFailed_ = false;
    if (!files_.Exists(fileName_)) {
        status_ = dfsMissing;
        return 0;
    }
    FileError error;
    auto file = files_.Open(fileName_, dfm::ReadDenyNone, error);
    if (!file) {
        // Not a question of format: the open itself was refused.
        status_ = dfsError;
        lastError_ = error.message;
        openFailed_ = true;
        openErrorCode_ = error.code;
        return 0;
    }
    return DetectVersionOf(*file);
}

int TDataFile::DetectVersionOf(platform::File& file) {
    int version = 0;
    try {
        unsigned char head[8];
        if (file.ReadAt(0, head, sizeof head) < sizeof head) {
            throw FileIOError(EIO, ShortReadText);
        }
        const std::uint64_t size = file.Size();
        std::int32_t stored = 0;
        std::memcpy(&stored, head + 4, 4);
        if (std::memcmp(head, FileMagic, 4) != 0) {
            version = size % Version1000RecordSize == 0 ? 1000 : 0;
        } else {
            version = stored;
            if (stored == CurrentVersion) {
                THeaderBlock block;
                if (file.ReadAt(HeaderBlockOffset, &block, sizeof block) < sizeof block) {
                    throw FileIOError(EIO, ShortReadText);
                }
                // Only a file whose whole layout is that of 2002 records is
                // one: a current file cut short or torn is damaged, and is
                // loaded (and reported) as such.
                if (block.FileSize != std::int64_t(size) &&
                    (size - HeaderSize) / Version2002RecordSize >= 1 &&
                    !HoldsCurrentDirectory(file, size, block) &&
                    HoldsVersion2002Records(file, size)) {
                    version = 2002;
                }
            }
        }
        if (version == 0 ||
            (version != 1000 && version != 2001 && version != 2002 && version != CurrentVersion)) {
            lastError_ =
                "The file \"" + fileName_ + "\" is not a tavlet file of a known format" +
                (std::memcmp(head, FileMagic, 4) == 0 ? " (version " + std::to_string(stored) + ")."
                                                      : ".");
        }
    } catch (const FileIOError& e) {
        version = 0;
        lastError_ = e.what();
    }
    if (version == CurrentVersion) {
        status_ = dfsReady;
    } else if (version == 1000 || version == 2001 || version == 2002) {
        status_ = dfsOldFormat;
    } else {
        status_ = dfsUnknown;
        version = 0;
    }
    return version;
}

bool TDataFile::CreateEmpty() {
    FileError error;
    const std::string folder = ParentFolder(fileName_);
    if (!folder.empty() && !files_.IsDirectory(folder) &&
        !files_.CreateDirectories(folder, error)) {
        status_ = dfsError;
        lastError_ = error.message;
        return false;
    }
    auto file = files_.Create(fileName_, dfm::CreateExclusive, error);
    if (!file) {
        status_ = dfsError;
        lastError_ = error.message;
        return false;
    }
    try {
        unsigned char bytes[HeaderSize];
        std::memcpy(bytes, FileMagic, 4);
        std::memcpy(bytes + 4, &CurrentVersion, 4);
        const THeaderBlock block;
        std::memcpy(bytes + 8, &block, sizeof block);
        file->WriteAt(0, bytes, sizeof bytes);
        file->Sync();
    } catch (const FileIOError& e) {
        status_ = dfsError;
        lastError_ = e.what();
        return false;
    }
    // A new file has no unfinished change: a journal left by the file that
    // had this name before does not belong to it.
    files_.Remove(JournalPathOf(fileName_), error);
    files_.SyncFolder(folder.empty() ? "." : folder, error);
    // The old contents are gone: the next open loads afresh.
    loadedModTime_ = -1;
    loadedChangeCount_ = 0;
    return true;
}

// ---- Opening and closing ----------------------------------------------------

bool TDataFile::OpenDataFile(unsigned shareMode) {
    if (openCount_ > 0) {
        ++openCount_;
        return true;
    }
    return OuterOpen(shareMode);
}

void TDataFile::CloseDataFile() {
    if (openCount_ == 0) {
        return;
    }
    if (--openCount_ > 0) {
        return;
    }
    std::exception_ptr failure;
    bool committed = false;
    if (changeFailed_) {
        deferDirectory_ = false;
        if (change_) {
            change_->Abandon();
        }
        UndoChange();
    } else if (change_) {
        try {
            if (deferDirectory_) {
                WriteDeferredDirectory();
            }
            committed = !change_->Empty();
            change_->Commit();
        } catch (...) {
            failure = std::current_exception();
            committed = false;
            change_->Abandon(); // puts back what a part written out on the way changed
            UndoChange();
        }
    }
    change_.reset();
    changeFailed_ = false;
    deferDirectory_ = false;
    // Our own change moved the modification time; it is taken while the file
    // is still held, so that no other program's change can slip in as ours.
    if (committed && loadedModTime_ != -1) {
        loadedModTime_ = files_.ModTime(fileName_).value_or(-1);
    }
    file_.reset();
    realSize_ = 0;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void TDataFile::DeferDirectoryWrites() {
    if (openCount_ > 0 && !deferDirectory_ && status_ == dfsReady) {
        deferredDataEnd_ = DataEnd();
        deferDirectory_ = true;
    }
}

void TDataFile::WriteDeferredDirectory() {
    deferDirectory_ = false;
    const std::uint64_t dataEnd = deferredDataEnd_;
    if (directory_.Count() > 0) {
        Writer().WriteAt(dataEnd, directory_.Entries().data(),
                         std::size_t(directory_.Count()) * ChunkEntrySize);
    }
    WriteHeaderBlock(dataEnd + std::uint64_t(directory_.Count()) * ChunkEntrySize);
}

void TDataFile::AbandonDataFile() {
    if (openCount_ == 0) {
        return;
    }
    changeFailed_ = true;
    CloseDataFile(); // drops the change at the outer close: never raises
}

platform::File& TDataFile::Writer() {
    if (!loadProblems_.empty()) {
        // Written into, a file with damaged tavlets could only get worse:
        // it is repaired first, into a new file.
        throw FileIOError(EROFS, "The file \"" + fileName_ +
                                     "\" is damaged and is not changed until it is repaired: " +
                                     loadProblems_.front());
    }
    if (!change_) {
        change_ = std::make_unique<TPendingChange>(files_, fileName_, *file_);
    }
    return *change_;
}

void TDataFile::UndoChange() {
    directory_.Rollback();
    header_ = headerBeforeChange_;
    loadedChangeCount_ = changeCountBeforeChange_;
    // The rows may hold parts of the change: they are read again from the
    // file at the next outer open.
    loadedModTime_ = -1;
}

void TDataFile::ShowOpenError(int code, const std::string& text) {
    if (code == platform::ErrorSharingViolation) {
        prompt_.ShowError(OpenCaption, "The file, \"" + fileName_ +
                                           "\", is in use by another program.  Please try "
                                           "again when the other program has finished with it.");
    } else {
        prompt_.ShowError(OpenCaption, "Could not open the file, \"" + fileName_ +
                                           "\", due to the following error:\r\n" + text);
    }
}

std::unique_ptr<platform::File> TDataFile::OpenWaiting(unsigned shareMode, FileError& error) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(busyWaitMs_);
    bool waiting = false;
    for (;;) {
        auto file = files_.Open(fileName_, shareMode, error);
        if (file || error.code != platform::ErrorSharingViolation || Clock::now() >= deadline) {
            if (waiting) {
                prompt_.ShowBusy(false);
            }
            return file;
        }
        if (!waiting) {
            prompt_.ShowBusy(true);
            waiting = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool TDataFile::RecoverUnfinishedChange() {
    if (!files_.Exists(JournalPathOf(fileName_)) || !files_.Exists(fileName_)) {
        return true;
    }
    // Held exclusively: a journal of a program still writing is gone by the
    // time the file is ours.
    FileError error;
    auto file = OpenWaiting(dfm::Exclusive, error);
    if (!file) {
        status_ = dfsError;
        lastError_ = error.message;
        ShowOpenError(error.code, error.message);
        return false;
    }
    try {
        if (RecoverFromJournal(files_, fileName_, *file).rolledBack) {
            loadedModTime_ = -1;
        }
    } catch (const std::exception& e) { // an I/O error, or a journal too large to read
        status_ = dfsError;
        lastError_ =
            "The file \"" + fileName_ +
            "\" holds a change that was cut short, and it could not be undone: " + e.what();
        prompt_.ShowError(OpenCaption, lastError_);
        return false;
    }
    return true;
}

bool SettleUnfinishedChange(platform::FileSystem& files, UserPrompt& prompt,
                            const std::string& path) {
    if (!files.Exists(JournalPathOf(path))) {
        return true;
    }
    TDataFile file(files, prompt, path, false);
    if (file.OpenDataFile(dfm::Read)) {
        file.CloseDataFile();
    }
    return !files.Exists(JournalPathOf(path));
}

bool TDataFile::OuterOpen(unsigned shareMode) {
    // An open that lets others write could read another program's change
    // half applied: it keeps writers out instead, and waits for one at work.
    if ((shareMode & 0xF0) == platform::fm::ShareDenyNone) {
        shareMode = (shareMode & ~0xF0u) | platform::fm::ShareDenyWrite;
    }
    if (!RecoverUnfinishedChange()) {
        return false;
    }
    if (!files_.Exists(fileName_)) {
        status_ = dfsMissing;
        return false;
    }
    // The format is learned through the open itself, so that no change by
    // another program comes between the two.
    const auto open = [&] {
        FileError error;
        file_ = OpenWaiting(shareMode, error);
        if (!file_) {
            status_ = dfsError;
            lastError_ = error.message;
            ShowOpenError(error.code, error.message);
        }
        return file_ != nullptr;
    };
    if (!open()) {
        return false;
    }
    const int version = DetectVersionOf(*file_);
    if (status_ == dfsOldFormat) {
        file_.reset();
        const std::string question = "The file\r\n    " + fileName_ + "\r\n" + "\r\n" +
                                     "is in an older format.  Would you like to convert the file?";
        if (!prompt_.AskYesNo(OpenCaption, question)) {
            return false;
        }
        try {
            if (!ConvertOldFile(version)) {
                return false;
            }
        } catch (const FileIOError& e) {
            status_ = dfsError;
            lastError_ = e.what();
            ShowOpenError(e.Code(), e.what());
            return false;
        }
        if (!open()) {
            return false;
        }
    } else if (status_ != dfsReady) {
        file_.reset();
        return false;
    }

    status_ = dfsReady;
    damaged_ = false;
    const std::int64_t modTime = files_.ModTime(fileName_).value_or(-1);
    try {
        realSize_ = file_->Size();
        unsigned char head[HeaderSize];
        if (realSize_ < HeaderSize || file_->ReadAt(0, head, sizeof head) < sizeof head) {
            FailLoad("the header is cut short (" + std::to_string(realSize_) + " bytes).");
            return false;
        }
        std::memcpy(&header_, head + HeaderBlockOffset, sizeof header_);
        const bool changed = modTime != loadedModTime_ || header_.ChangeCount != loadedChangeCount_;
        loadedModTime_ = modTime;
        loadedChangeCount_ = header_.ChangeCount;
        openCount_ = 1;
        if (changed && !LoadChanged()) {
            return false;
        }
        // What a change made inside this open is undone from here.
        headerBeforeChange_ = header_;
        changeCountBeforeChange_ = loadedChangeCount_;
        directory_.Mark();
        return true;
    } catch (const FileIOError& e) {
        FailLoad(std::string("it could not be read: ") + e.what());
        damaged_ = false;
        lastError_ = e.what();
        return false;
    } catch (const std::bad_alloc&) {
        FailLoad("it is too large to be loaded.");
        return false;
    }
}

void TDataFile::FailLoad(const std::string& why) {
    status_ = dfsError;
    damaged_ = true;
    lastError_ = "The file \"" + fileName_ + "\" is damaged: " + why;
    file_.reset();
    openCount_ = 0;
    realSize_ = 0;
    change_.reset();
    changeFailed_ = false;
    deferDirectory_ = false;
    // Nothing of the file is trusted: the next open loads and checks it again.
    loadedModTime_ = -1;
    loadedChangeCount_ = 0;
    directory_.Clear();
    loadProblems_.clear();
    ClearCategories();
    rows_.Clear();
    rows_.Pack();
    rowIndexValid_ = false;
    window_.reset();
    windowSize_ = 0;
    loadCacheActive_ = false;
}

bool TDataFile::LoadChanged() {
    ++loadCount_;
    loadProblems_.clear();
    const std::uint64_t dirBytes = std::uint64_t(header_.EntryCount) * ChunkEntrySize;
    if (HeaderSize + dirBytes > realSize_) {
        FailLoad("its directory of " + std::to_string(header_.EntryCount) +
                 " entries does not fit in its " + std::to_string(realSize_) + " bytes.");
        return false;
    }
    const std::uint64_t dataEnd = realSize_ - dirBytes;
    std::vector<TChunkEntry> entries(header_.EntryCount);
    if (dirBytes > 0 && file_->ReadAt(dataEnd, entries.data(), dirBytes) < dirBytes) {
        FailLoad("its directory is cut short.");
        return false;
    }
    directory_.Assign(std::move(entries));
    if (const auto fault = directory_.Validate(dataEnd)) {
        FailLoad(*fault);
        return false;
    }

    window_.reset(new char[LoadWindowSize]);
    windowStart_ = 0;
    windowSize_ = 0;
    windowHits_ = 0;
    windowMisses_ = 0;
    loadDataEnd_ = dataEnd;
    loadCacheActive_ = true;
    LoadDirectoryInternal();
    SyncRecords();
    loadCacheActive_ = false;
    window_.reset();
    windowSize_ = 0;
    return true;
}

// ---- Chunks -----------------------------------------------------------------

std::uint64_t TDataFile::DataEnd() {
    if (deferDirectory_) {
        return deferredDataEnd_;
    }
    realSize_ = Io().Size();
    return realSize_ - std::uint64_t(header_.EntryCount) * ChunkEntrySize;
}

bool TDataFile::ReadEntry(int index, std::uint64_t count, void* buffer) {
    const TChunkEntry& e = directory_.Entry(index);
    count = std::min<std::uint64_t>(count, e.Length);
    if (count == 0) {
        return true;
    }
    const std::uint64_t offset = std::uint64_t(e.Offset);
    if (loadCacheActive_) {
        if (offset >= windowStart_ && offset + count <= windowStart_ + windowSize_) {
            ++windowHits_;
            std::memcpy(buffer, window_.get() + (offset - windowStart_), count);
            return true;
        }
        ++windowMisses_;
        const bool scattered = windowMisses_ > 64 && windowHits_ < 4 * windowMisses_;
        if (count <= LoadWindowSize && !scattered) {
            windowStart_ = offset;
            windowSize_ =
                Io().ReadAt(offset, window_.get(),
                            std::min<std::uint64_t>(LoadWindowSize, loadDataEnd_ - offset));
            if (count <= windowSize_) {
                std::memcpy(buffer, window_.get(), count);
                return true;
            }
            return false;
        }
    }
    return Io().ReadAt(offset, buffer, count) == count;
}

void TDataFile::WriteHeaderBlock(std::uint64_t fileSize) {
    header_.FileSize = std::int64_t(fileSize);
    header_.EntryCount = static_cast<std::uint32_t>(directory_.Count());
    header_.ChangeCount = NextChangeCount(header_.ChangeCount);
    loadedChangeCount_ = header_.ChangeCount;
    Writer().WriteAt(HeaderBlockOffset, &header_, sizeof header_);
}

bool TDataFile::WriteChunk(std::uint8_t kind, std::int32_t id, std::uint32_t length,
                           const void* bytes) {
    const TDateTime now = Now();
    bool written = false;
    {
        Bracket bracket(*this, dfm::WriteDenyWrite);
        if (bracket.Ready()) {
            StoreChunk(kind, id, length, bytes, now);
            written = true;
        }
    }

    // The rows follow what was meant to be written.
    if (TMemRec* row = FindRow(id)) {
        if (kind == ckTavlet) {
            row->Modified = now;
        } else if (kind == ckScope) {
            row->Scopes.assign(length / sizeof(TScopeRec), TScopeRec{});
            std::memcpy(static_cast<void*>(row->Scopes.data()), bytes,
                        row->Scopes.size() * sizeof(TScopeRec));
        } else if (kind == ckWindowOnly) {
            row->GlobalScope = 0;
        }
    }
    return written;
}

// The writes join the change under way, which reaches the file whole or not
// at all (see TPendingChange); their order still keeps each step readable.
void TDataFile::StoreChunk(std::uint8_t kind, std::int32_t id, std::uint32_t length,
                           const void* bytes, TDateTime now) {
    const std::uint64_t oldDataEnd = DataEnd();
    const int oldCount = directory_.Count();
    const int current = directory_.Find(kind, id);
    const bool grows = current >= 0 && directory_.Entry(current).Length < length;
    int index = current >= 0 && !grows ? current : directory_.FirstFit(length);
    const bool appends = index < 0;
    if (appends && oldDataEnd + length > std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
        throw FileIOError(EFBIG, "The file has reached the largest size its format can address.");
    }
    if (appends && length > 0 && oldCount > 0 && !deferDirectory_) {
        // The chunk goes where the directory begins: the directory moves past
        // it first, as it stands, so no failure below leaves the file without it.
        Writer().WriteAt(oldDataEnd + length, directory_.Entries().data(),
                         std::size_t(oldCount) * ChunkEntrySize);
    }

    std::vector<int> rewritten; // entries of the old directory changed in place
    if (grows) {
        TChunkEntry freed = directory_.Entry(current);
        freed.Flags = 0;
        directory_.Put(current, freed);
    }
    TChunkEntry entry;
    std::uint64_t dataEnd = oldDataEnd;
    if (appends) {
        entry.Flags = cfLive;
        entry.Kind = kind;
        entry.ID = id;
        entry.Offset = static_cast<std::int32_t>(oldDataEnd);
        entry.Length = length;
        entry.Stamp = now;
        index = directory_.Append(entry);
        dataEnd += length;
    } else {
        entry = directory_.Entry(index);
        if (length < entry.Length) {
            TChunkEntry rest;
            rest.Offset = entry.Offset + static_cast<std::int32_t>(length);
            rest.Length = entry.Length - length;
            directory_.Append(rest);
        }
        entry.Flags = cfLive;
        entry.Kind = kind;
        entry.ID = id;
        entry.Length = length;
        entry.Stamp = now;
        directory_.Put(index, entry);
        rewritten.push_back(index);
    }
    // A chunk that grows into a free extent: its new entry is written before
    // its old one is freed. (Appended, its new entry comes with the tail.)
    if (grows) {
        rewritten.push_back(current);
    }

    if (length > 0) {
        Writer().WriteAt(std::uint64_t(entry.Offset), bytes, length);
    }
    if (deferDirectory_) {
        deferredDataEnd_ = dataEnd; // the directory follows at the outer close
        return;
    }
    for (const int i : rewritten) {
        WriteEntry(i, dataEnd);
    }
    if (directory_.Count() > oldCount) {
        Writer().WriteAt(dataEnd + std::uint64_t(oldCount) * ChunkEntrySize,
                         directory_.Entries().data() + oldCount,
                         std::size_t(directory_.Count() - oldCount) * ChunkEntrySize);
    }
    WriteHeaderBlock(dataEnd + std::uint64_t(directory_.Count()) * ChunkEntrySize);
}

void TDataFile::WriteEntry(int index, std::uint64_t dataEnd) {
    Writer().WriteAt(dataEnd + std::uint64_t(index) * ChunkEntrySize, &directory_.Entry(index),
                     ChunkEntrySize);
}

bool TDataFile::ReadChunk(std::uint8_t kind, std::int32_t id, std::int64_t bufferSize,
                          void* buffer) {
    if (bufferSize > 0) {
        std::memset(buffer, 0, std::size_t(bufferSize));
    }
    bool ok = false;
    std::uint32_t length = 0;
    {
        Bracket bracket(*this, dfm::ReadDenyNone);
        if (!bracket.Ready()) {
            return false;
        }
        const int index = directory_.Find(kind, id);
        if (index >= 0 && directory_.Entry(index).Offset != 0) {
            length = directory_.Entry(index).Length;
            const std::uint64_t want = bufferSize < 0 || std::uint64_t(bufferSize) >= length
                                           ? length
                                           : std::uint64_t(bufferSize);
            ok = ReadEntry(index, want, buffer);
        }
    }
    const std::uint64_t filled = bufferSize < 0 ? length : std::uint64_t(bufferSize);
    if (kind == ckTavlet && filled >= sizeof(TTavletHead)) {
        TTavletHead head;
        std::memcpy(static_cast<void*>(&head), buffer, sizeof head);
        head.MoveOldKeyDelay();
        std::memcpy(buffer, &head, sizeof head);
    }
    return ok;
}

bool TDataFile::ReadChunk(std::uint8_t kind, std::int32_t id, std::string& out) {
    out.clear();
    Bracket bracket(*this, dfm::ReadDenyNone);
    if (!bracket.Ready()) {
        return false;
    }
    const int index = directory_.Find(kind, id);
    if (index < 0 || directory_.Entry(index).Offset == 0) {
        return false;
    }
    // The directory was checked against the file's size when it loaded.
    out.resize(directory_.Entry(index).Length);
    return ReadEntry(index, out.size(), out.data());
}

std::uint32_t TDataFile::ChunkLength(std::uint8_t kind, std::int32_t id) {
    const int index = directory_.Find(kind, id);
    return index < 0 ? 0 : directory_.Entry(index).Length;
}

void TDataFile::FreeChunk(std::uint8_t kind, std::int32_t id) {
    {
        Bracket bracket(*this, dfm::WriteDenyNone);
        if (!bracket.Ready()) {
            return;
        }
        const std::uint64_t dataEnd = DataEnd();
        const int index = directory_.Find(kind, id);
        if (index >= 0) {
            TChunkEntry entry = directory_.Entry(index);
            entry.Flags = 0;
            entry.Stamp = Now();
            directory_.Put(index, entry);
            if (!deferDirectory_) {
                WriteEntry(index, dataEnd);
            }
        }
        if (!deferDirectory_) {
            WriteHeaderBlock(realSize_);
        }
    }
    if (kind == ckWindowOnly) {
        if (TMemRec* row = FindRow(id)) {
            row->GlobalScope = 1;
        }
    }
}

} // namespace tavlets::store

// TDataFile: opening, detection, creation and the chunk operations.

#include "TDataFile.h"

#include "OldFormatReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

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
    int version = 0;
    try {
        unsigned char head[8];
        if (file->ReadAt(0, head, sizeof head) < sizeof head) {
            throw FileIOError(EIO, ShortReadText);
        }
        const std::uint64_t size = file->Size();
        std::int32_t stored = 0;
        std::memcpy(&stored, head + 4, 4);
        if (std::memcmp(head, FileMagic, 4) != 0) {
            version = size % Version1000RecordSize == 0 ? 1000 : 0;
        } else {
            version = stored;
            if (stored == CurrentVersion) {
                THeaderBlock block;
                if (file->ReadAt(HeaderBlockOffset, &block, sizeof block) < sizeof block) {
                    throw FileIOError(EIO, ShortReadText);
                }
                if (block.FileSize != std::int64_t(size) &&
                    (size - HeaderSize) / Version2002RecordSize >= 1 &&
                    !HoldsCurrentDirectory(*file, size, block)) {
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
    } catch (const FileIOError& e) {
        status_ = dfsError;
        lastError_ = e.what();
        return false;
    }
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
    if (--openCount_ == 0) {
        file_.reset();
        realSize_ = 0;
        if (wroteInBracket_) {
            // Our own writes moved the modification time; the counter we
            // wrote tells another program's writes apart.
            wroteInBracket_ = false;
            if (loadedModTime_ != -1) {
                loadedModTime_ = files_.ModTime(fileName_).value_or(-1);
            }
        }
    }
}

void TDataFile::ShowOpenError(int code, const std::string& text) {
    if (code == platform::ErrorSharingViolation) {
        prompt_.ShowError(OpenCaption, "Access to the file, \"" + fileName_ +
                                           "\", is denied.  Please make sure that the file is "
                                           "not read-only and that you have permission to write "
                                           "to the file.");
    } else {
        prompt_.ShowError(OpenCaption, "Could not open the file, \"" + fileName_ +
                                           "\", due to the following error:\r\n" + text);
    }
}

bool TDataFile::OuterOpen(unsigned shareMode) {
    const int version = DetectVersion();
    if (openFailed_) {
        ShowOpenError(openErrorCode_, lastError_);
        return false;
    }
    if (status_ == dfsOldFormat) {
        const std::string question = "The file\r\n    " + fileName_ + "\r\n" + "\r\n" +
                                     "is in an older format.  Would you like to convert the file?";
        if (!prompt_.AskYesNo(OpenCaption, question)) {
            return false;
        }
        if (!ConvertOldFile(version)) {
            return false;
        }
    } else if (status_ != dfsReady) {
        return false;
    }

    status_ = dfsReady;
    damaged_ = false;
    const std::int64_t modTime = files_.ModTime(fileName_).value_or(-1);
    FileError error;
    file_ = files_.Open(fileName_, shareMode, error);
    if (!file_) {
        status_ = dfsError;
        lastError_ = error.message;
        ShowOpenError(error.code, error.message);
        return false;
    }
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
        if (changed) {
            return LoadChanged();
        }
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
    wroteInBracket_ = false;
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
    realSize_ = file_->Size();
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
                file_->ReadAt(offset, window_.get(),
                              std::min<std::uint64_t>(LoadWindowSize, loadDataEnd_ - offset));
            if (count <= windowSize_) {
                std::memcpy(buffer, window_.get(), count);
                return true;
            }
            return false;
        }
    }
    return file_->ReadAt(offset, buffer, count) == count;
}

void TDataFile::WriteHeaderBlock(std::uint64_t fileSize) {
    header_.FileSize = std::int64_t(fileSize);
    header_.EntryCount = static_cast<std::uint32_t>(directory_.Count());
    header_.ChangeCount = NextChangeCount(header_.ChangeCount);
    loadedChangeCount_ = header_.ChangeCount;
    file_->WriteAt(HeaderBlockOffset, &header_, sizeof header_);
}

void TDataFile::UndoFailedChange(const THeaderBlock& header, std::int32_t changeCount) {
    directory_.Rollback();
    header_ = header;
    loadedChangeCount_ = changeCount;
    // Some of the writes may have reached the file: what it holds now is
    // learned from the file itself at the next outer open.
    loadedModTime_ = -1;
}

bool TDataFile::WriteChunk(std::uint8_t kind, std::int32_t id, std::uint32_t length,
                           const void* bytes) {
    const TDateTime now = Now();
    bool written = false;
    {
        Bracket bracket(*this, dfm::WriteDenyWrite);
        if (bracket.Ready()) {
            const THeaderBlock header = header_;
            const std::int32_t changeCount = loadedChangeCount_;
            directory_.Mark();
            try {
                StoreChunk(kind, id, length, bytes, now);
            } catch (...) {
                UndoFailedChange(header, changeCount);
                throw;
            }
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

// The writes are ordered so that the file stays whole (its directory where its
// entry count says) if any one of them fails, except the last: the header
// block, whose entry count must follow an appended entry.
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
    wroteInBracket_ = true;
    if (appends && length > 0 && oldCount > 0) {
        // The chunk goes where the directory begins: the directory moves past
        // it first, as it stands, so no failure below leaves the file without it.
        file_->WriteAt(oldDataEnd + length, directory_.Entries().data(),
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
        file_->WriteAt(std::uint64_t(entry.Offset), bytes, length);
    }
    for (const int i : rewritten) {
        WriteEntry(i, dataEnd);
    }
    if (directory_.Count() > oldCount) {
        file_->WriteAt(dataEnd + std::uint64_t(oldCount) * ChunkEntrySize,
                       directory_.Entries().data() + oldCount,
                       std::size_t(directory_.Count() - oldCount) * ChunkEntrySize);
    }
    WriteHeaderBlock(dataEnd + std::uint64_t(directory_.Count()) * ChunkEntrySize);
}

void TDataFile::WriteEntry(int index, std::uint64_t dataEnd) {
    file_->WriteAt(dataEnd + std::uint64_t(index) * ChunkEntrySize, &directory_.Entry(index),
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
        const THeaderBlock header = header_;
        const std::int32_t changeCount = loadedChangeCount_;
        directory_.Mark();
        try {
            const std::uint64_t dataEnd = DataEnd();
            const int index = directory_.Find(kind, id);
            wroteInBracket_ = true;
            if (index >= 0) {
                TChunkEntry entry = directory_.Entry(index);
                entry.Flags = 0;
                entry.Stamp = Now();
                directory_.Put(index, entry);
                WriteEntry(index, dataEnd);
            }
            WriteHeaderBlock(realSize_);
        } catch (...) {
            UndoFailedChange(header, changeCount);
            throw;
        }
    }
    if (kind == ckWindowOnly) {
        if (TMemRec* row = FindRow(id)) {
            row->GlobalScope = 1;
        }
    }
}

} // namespace tavlets::store

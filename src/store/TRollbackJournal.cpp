#include "TRollbackJournal.h"

#include "common/PathParts.h"

#include <cerrno>
#include <cstring>
#include <zlib.h>

namespace tavlets::store {

using platform::FileError;
using platform::FileIOError;

namespace {

constexpr char Magic[8] = {'t', 'v', 'x', 'j', 'r', 'n', 'l', '1'};
constexpr std::size_t HeadSize = 24;
constexpr std::size_t RecordHeadSize = 16;

std::uint32_t Crc(const void* bytes, std::size_t n, std::uint32_t crc = 0) {
    return std::uint32_t(::crc32(crc, static_cast<const Bytef*>(bytes), uInt(n)));
}

template <typename T> void Put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T> T Get(const std::string& in, std::size_t at) {
    T value;
    std::memcpy(&value, in.data() + at, sizeof value);
    return value;
}

std::string Head(std::uint64_t originalSize) {
    std::string head(Magic, sizeof Magic);
    Put(head, originalSize);
    Put(head, Crc(head.data(), head.size()));
    Put(head, std::uint32_t(0));
    return head;
}

std::string Record(const JournalRecord& r) {
    std::string out;
    Put(out, r.offset);
    Put(out, std::uint32_t(r.bytes.size()));
    Put(out, Crc(r.bytes.data(), r.bytes.size(), Crc(out.data(), out.size())));
    out += r.bytes;
    return out;
}

void Raise(const FileError& error) {
    throw FileIOError(error.code ? error.code : EIO, error.message);
}

// Puts the file back: the records newest first, so that a range saved twice
// ends with the bytes it held before the change; then its old length.
void Restore(platform::File& data, std::uint64_t originalSize,
             const std::vector<JournalRecord>& records) {
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        data.WriteAt(r->offset, r->bytes.data(), r->bytes.size());
    }
    if (data.Size() != originalSize) {
        data.Truncate(originalSize);
    }
    data.Sync();
}

} // namespace

std::string JournalPathOf(const std::string& dataPath) {
    return dataPath + "-journal";
}

TRollbackJournal::TRollbackJournal(platform::FileSystem& files, std::string dataPath)
    : files_(files), dataPath_(std::move(dataPath)), path_(JournalPathOf(dataPath_)) {}

TRollbackJournal::~TRollbackJournal() = default;

void TRollbackJournal::Append(std::uint64_t originalSize,
                              const std::vector<JournalRecord>& records) {
    std::string bytes;
    if (!file_) {
        FileError error;
        file_ = files_.CreateNew(path_, error);
        if (!file_) {
            Raise(error);
        }
        // It holds the data file's old bytes: open to whom the file is.
        FileError ignored;
        files_.ShareAs(path_, dataPath_, ignored);
        originalSize_ = originalSize;
        end_ = 0;
        records_.clear();
        bytes = Head(originalSize);
    }
    for (const JournalRecord& r : records) {
        bytes += Record(r);
    }
    try {
        file_->WriteAt(end_, bytes.data(), bytes.size());
        file_->Sync();
        if (end_ == 0) {
            // A file system that cannot flush a folder (some network ones)
            // keeps its entries as it keeps them: that is not a failure.
            FileError error;
            if (!files_.SyncFolder(FolderOf(path_), error) && error.code != EINVAL &&
                error.code != ENOTSUP) {
                Raise(error);
            }
        }
    } catch (...) {
        // Nothing of the file was overwritten on the strength of these
        // records; a journal that was just made goes again.
        if (end_ == 0) {
            file_.reset();
            FileError ignored;
            files_.Remove(path_, ignored);
        }
        throw;
    }
    end_ += bytes.size();
    records_.insert(records_.end(), records.begin(), records.end());
}

void TRollbackJournal::Remove() {
    if (!file_) {
        return;
    }
    FileError error;
    if (!files_.Remove(path_, error)) {
        Raise(error);
    }
    file_.reset();
    records_.clear();
    // Until the folder is flushed, a power loss may bring the journal back,
    // and the next open would undo the change that was just saved. The
    // file holds the change whole either way, so a folder that cannot be
    // flushed is no failure of the change.
    FileError ignored;
    files_.SyncFolder(FolderOf(path_), ignored);
}

void TRollbackJournal::RollBack(platform::File& data) {
    if (!file_) {
        return;
    }
    Restore(data, originalSize_, records_);
    Remove();
}

JournalRecovery RecoverFromJournal(platform::FileSystem& files, const std::string& dataPath,
                                   platform::File& data) {
    JournalRecovery result;
    const std::string path = JournalPathOf(dataPath);
    if (!files.Exists(path)) {
        return result;
    }
    result.found = true;
    FileError error;
    const std::optional<std::string> journal = files.ReadAll(path, error);
    if (!journal) {
        Raise(error);
    }
    const std::string& j = *journal;
    const bool headWhole = j.size() >= HeadSize && std::memcmp(j.data(), Magic, 8) == 0 &&
                           Get<std::uint32_t>(j, 16) == Crc(j.data(), 16);
    if (headWhole) {
        result.originalSize = Get<std::uint64_t>(j, 8);
        if (result.originalSize > data.Size()) {
            throw FileIOError(EINVAL, "The change journal \"" + path +
                                          "\" does not belong to the file: it gives the file a "
                                          "length of " +
                                          std::to_string(result.originalSize) + " bytes.");
        }
        std::vector<JournalRecord> records;
        std::size_t at = HeadSize;
        while (at + RecordHeadSize <= j.size()) {
            const std::uint64_t offset = Get<std::uint64_t>(j, at);
            const std::uint32_t length = Get<std::uint32_t>(j, at + 8);
            if (length > j.size() - at - RecordHeadSize || offset > result.originalSize ||
                length > result.originalSize - offset) {
                break;
            }
            const std::uint32_t crc = Get<std::uint32_t>(j, at + 12);
            const std::uint32_t wanted =
                Crc(j.data() + at + RecordHeadSize, length, Crc(j.data() + at, 12));
            if (crc != wanted) {
                break;
            }
            records.push_back({offset, j.substr(at + RecordHeadSize, length)});
            at += RecordHeadSize + length;
        }
        // With no whole record the file was not yet overwritten, but may
        // have grown: its length is put back all the same.
        Restore(data, result.originalSize, records);
        result.rolledBack = true;
        result.records = int(records.size());
    }
    if (!files.Remove(path, error)) {
        Raise(error);
    }
    return result;
}

} // namespace tavlets::store

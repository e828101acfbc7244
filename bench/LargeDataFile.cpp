/*
 * Builds a data file in memory and writes it to disk in one pass. AddTavlet splits each tavlet
 * into its fixed record, text, notes and, when there are scopes, a scope list. AddChunk appends
 * each chunk's bytes to data_ and records a live directory entry for it. Write then puts out the
 * "tv20" tag, the version and a header block, followed by all chunk bytes and finally the
 * directory. Chunk offsets count HeaderSize bytes ahead of data_, so they depend on Write putting
 * exactly that header first.
 */
#include "LargeDataFile.h"

#include <fstream>
#include <string>

namespace tavlets::bench {

namespace {

template <typename T> void Append(std::string& out, const T& value) {
    // Copies the object's raw bytes, so the file gets the host's byte order and any padding inside
    // the type.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

LargeDataFile::LargeDataFile(int tavlets) {
    // About 800 bytes of chunk data per tavlet. The directory holds up to four entries per tavlet:
    // record, text, notes and scopes.
    data_.reserve(std::size_t(tavlets) * 800);
    directory_.reserve(std::size_t(tavlets) * 4);
}

TTavletHead LargeDataFile::SampleHead(std::int32_t id, int number) {
    TTavletHead head;
    head.Name.Assign("tv" + std::to_string(number));
    head.Enabled = 1;
    head.CaseMode = 1;
    head.UseGlobal = 1;
    // Spreads ids over categories 0 to 9; for example, id 23 lands in category 3.
    head.CategoryId = id % 10;
    return head;
}

void LargeDataFile::AddSampleTavlet(std::int32_t id, const TTavletHead& head, double stamp,
                                    const TScopeArray& scopes) {
    AddTavlet(id, head, "Replacement text number " + std::to_string(id) + " here.",
              "Notes about tavlet " + std::to_string(id), stamp, scopes);
}

void LargeDataFile::AddTavlet(std::int32_t id, TTavletHead head, std::string_view text,
                              std::string_view notes, double stamp, const TScopeArray& scopes) {
    // Taken from the text actually written, so the record's length always matches the text chunk
    // whatever the caller's head held.
    head.ReplLen = static_cast<std::uint32_t>(text.size());
    AddChunk(store::ckTavlet, id, &head, sizeof head, stamp);
    AddChunk(store::ckText, id, text.data(), text.size(), stamp);
    AddChunk(store::ckNotes, id, notes.data(), notes.size(), stamp);
    // With an empty list no scope chunk is written, so a tavlet has three or four chunks.
    if (!scopes.empty()) {
        AddChunk(store::ckScope, id, scopes.data(), scopes.size() * sizeof(TScopeRec), stamp);
    }
}

void LargeDataFile::AddChunk(std::uint8_t kind, std::int32_t id, const void* bytes, std::size_t n,
                             double stamp) {
    store::TChunkEntry e;
    e.Flags = store::cfLive;
    e.Kind = kind;
    e.ID = id;
    // This is an absolute file position. The first chunk starts at HeaderSize, and each later one
    // starts at HeaderSize plus the bytes appended before it.
    e.Offset = static_cast<std::int32_t>(store::HeaderSize + data_.size());
    e.Length = static_cast<std::uint32_t>(n);
    e.Stamp = stamp;
    data_.append(static_cast<const char*>(bytes), n);
    directory_.push_back(e);
}

void LargeDataFile::Write(const std::string& path) const {
    std::string file("tv20", 4);
    Append(file, store::CurrentVersion);
    store::THeaderBlock block;
    block.EntryCount = static_cast<std::uint32_t>(directory_.size());
    block.FileSize =
        std::int64_t(store::HeaderSize + data_.size() + directory_.size() * store::ChunkEntrySize);
    block.ChangeCount = 1;
    Append(file, block);
    file += data_;
    file.append(reinterpret_cast<const char*>(directory_.data()),
                directory_.size() * store::ChunkEntrySize);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(file.data(), std::streamsize(file.size()));
}

} // namespace tavlets::bench

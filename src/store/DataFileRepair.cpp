#include "DataFileRepair.h"

#include "common/PathParts.h"

#include "DataFileFormat.h"
#include "TDataFile.h"

#include "common/TScopeRec.h"
#include "common/TTavletHead.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace tavlets::store {

namespace {

struct Recovered {
    TTavletHead head;
    std::string text;
    std::string notes;
    std::string scopes; // whole scope entries
    bool windowOnly = false;
    bool searched = false;
};

struct Salvage {
    std::map<std::int32_t, Recovered> tavlets;
    std::map<std::int32_t, TCatRec> categories;
    std::vector<std::string> notes;
    // The bytes the directory accounts for (chunks and free extents), and
    // the directory itself: no tavlet record is searched for there.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> known;
    // Text chunks still listed, by offset: a record found by searching that
    // is followed by one of them has its text (and its id) back.
    std::map<std::uint64_t, TChunkEntry> texts;
};

template <typename T> T At(const std::string& bytes, std::uint64_t offset) {
    T value;
    std::memcpy(static_cast<void*>(&value), bytes.data() + offset, sizeof value);
    return value;
}

// A tavlet record as a writer leaves it: a name of printable characters and
// every flag 0 or 1.
bool PlausibleHead(const TTavletHead& h, std::uint64_t fileSize) {
    const std::string_view name = h.Name.View();
    if (h.Name.Length == 0 || h.Name.Length > NameLength ||
        std::any_of(name.begin(), name.end(), [](char c) { return std::uint8_t(c) < 0x20; })) {
        return false;
    }
    return h.Enabled <= 1 && h.UseClipboard <= 1 && h.CaseMode <= 3 && h.UseGlobal <= 1 &&
           h.NoRemove <= 1 && h.NoLower <= 1 && h.RichText <= 1 && h.ReplLen <= fileSize &&
           h.SuffixMask < (1u << 12) && h.CategoryId >= -1;
}

bool OverlapsLive(const std::map<std::pair<int, std::int32_t>, TChunkEntry>& chunks,
                  std::uint64_t from, std::uint64_t to) {
    return std::any_of(chunks.begin(), chunks.end(), [&](const auto& c) {
        const std::uint64_t start = std::uint64_t(c.second.Offset);
        return start < to && start + c.second.Length > from;
    });
}

// The chunks that the directory entries from dirStart on still point at,
// where they have the shape of their kind.
Salvage FromDirectory(const std::string& file, std::uint64_t dirStart) {
    Salvage s;
    std::map<std::pair<int, std::int32_t>, TChunkEntry> chunks;
    s.known.emplace_back(dirStart, file.size());
    for (std::uint64_t at = dirStart; at + ChunkEntrySize <= file.size(); at += ChunkEntrySize) {
        const TChunkEntry e = At<TChunkEntry>(file, at);
        const std::int64_t offset = e.Offset;
        if ((!e.IsLive() && !e.IsFree()) || e.Flags > 3 || e.Kind > ckWindowOnly ||
            offset < std::int64_t(HeaderSize) || std::uint64_t(offset) + e.Length > dirStart) {
            continue;
        }
        s.known.emplace_back(std::uint64_t(offset), std::uint64_t(offset) + e.Length);
        if (e.IsLive() && e.Kind >= ckCategory) {
            chunks.try_emplace({e.Kind, e.ID}, e);
        }
        if (e.IsLive() && e.Kind == ckText) {
            s.texts.try_emplace(std::uint64_t(offset), e);
        }
    }
    const auto chunk = [&](int kind, std::int32_t id) -> const TChunkEntry* {
        const auto it = chunks.find({kind, id});
        return it == chunks.end() ? nullptr : &it->second;
    };
    const auto bytesOf = [&](const TChunkEntry& e) {
        return file.substr(std::size_t(e.Offset), e.Length);
    };
    for (const auto& [key, e] : chunks) {
        if (key.first == ckCategory && e.Length == sizeof(TCatRec)) {
            s.categories[key.second] = At<TCatRec>(file, std::uint64_t(e.Offset));
        }
        if (key.first != ckTavlet || e.Length != sizeof(TTavletHead)) {
            continue;
        }
        Recovered r;
        r.head = At<TTavletHead>(file, std::uint64_t(e.Offset));
        // Listed as a tavlet: its text length is not held against it (the
        // text found is what it gets), the rest of its shape is.
        if (!PlausibleHead(r.head, ~0ull)) {
            continue;
        }
        r.head.MoveOldKeyDelay();
        if (const TChunkEntry* text = chunk(ckText, key.second)) {
            r.text = bytesOf(*text).substr(0, r.head.ReplLen);
        } else if (const std::uint64_t after = std::uint64_t(e.Offset) + e.Length;
                   r.head.ReplLen > 0 && after + r.head.ReplLen <= dirStart &&
                   !OverlapsLive(chunks, after, after + r.head.ReplLen)) {
            // Its entry is lost: a text is written right after its record.
            r.text = file.substr(std::size_t(after), r.head.ReplLen);
            s.notes.push_back("tavlet " + std::to_string(key.second) + " (\"" + r.head.Name.Str() +
                              "\"): its text was taken from after its record: check it.");
        }
        if (r.text.size() < r.head.ReplLen) {
            s.notes.push_back("tavlet " + std::to_string(key.second) + " (\"" + r.head.Name.Str() +
                              "\"): only " + std::to_string(r.text.size()) + " of its " +
                              std::to_string(r.head.ReplLen) + " text bytes were found.");
        }
        if (const TChunkEntry* notes = chunk(ckNotes, key.second)) {
            r.notes = bytesOf(*notes);
        }
        if (const TChunkEntry* scopes = chunk(ckScope, key.second);
            scopes && scopes->Length % sizeof(TScopeRec) == 0) {
            r.scopes = bytesOf(*scopes);
        }
        r.windowOnly = chunk(ckWindowOnly, key.second) != nullptr;
        s.tavlets[key.second] = std::move(r);
    }
    return s;
}

// Tavlet records found by their shape where the directory accounts for
// nothing, each with the text that follows it when that fits; added to s
// with ids after its own.
void AddBySearching(const std::string& file, Salvage& s) {
    std::int32_t id = s.tavlets.empty() ? 0 : s.tavlets.rbegin()->first + 1;
    const auto knownAt = [&](std::uint64_t at) -> std::uint64_t {
        for (const auto& [from, to] : s.known) {
            if (at >= from && at < to) {
                return to;
            }
        }
        return 0;
    };
    std::uint64_t at = HeaderSize;
    while (at + sizeof(TTavletHead) <= file.size()) {
        if (const std::uint64_t next = knownAt(at); next > at) {
            at = next;
            continue;
        }
        // The name's length byte first: most places fail there.
        const std::uint8_t length = std::uint8_t(file[std::size_t(at)]);
        TTavletHead head;
        if (length == 0 || length > NameLength ||
            !PlausibleHead(head = At<TTavletHead>(file, at), file.size())) {
            ++at;
            continue;
        }
        head.MoveOldKeyDelay();
        Recovered r;
        r.searched = true;
        r.head = head;
        r.head.CategoryId = -1; // its category is not known
        at += sizeof(TTavletHead);
        std::int32_t recordId = -1;
        if (const auto text = s.texts.find(at);
            text != s.texts.end() && text->second.Length >= head.ReplLen) {
            // Its text chunk is still listed, under its id.
            r.text = file.substr(std::size_t(at), head.ReplLen);
            recordId = text->second.ID;
            at += text->second.Length;
        } else if (at + head.ReplLen <= file.size() &&
                   (head.ReplLen == 0 || knownAt(at + head.ReplLen - 1) == 0)) {
            r.text = file.substr(std::size_t(at), head.ReplLen);
            at += head.ReplLen;
        }
        if (recordId < 0 || s.tavlets.count(recordId)) {
            recordId = id++;
        }
        s.notes.push_back("tavlet \"" + head.Name.Str() +
                          "\" was found by searching the file: check its text" +
                          (r.text.size() < head.ReplLen ? " (none could be found)." : "."));
        s.tavlets[recordId] = std::move(r);
        id = std::max(id, recordId + 1);
    }
}

std::string WithoutExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash)
               ? path
               : path.substr(0, dot);
}

// Writes the salvage into a new file at path.
void WriteSalvage(platform::FileSystem& files, UserPrompt& prompt, const std::string& path,
                  const Salvage& s) {
    TDataFile out(files, prompt, path, false);
    if (!out.CreateEmpty() || !out.OpenDataFile(dfm::Exclusive)) {
        throw platform::FileIOError(EIO, "the new file could not be made: " + out.LastError());
    }
    try {
        for (const auto& [id, cat] : s.categories) {
            out.WriteChunk(ckCategory, id, sizeof cat, &cat);
        }
        for (const auto& [id, r] : s.tavlets) {
            out.SaveTavlet(id, r.head, r.text, r.notes);
            if (!r.scopes.empty()) {
                out.WriteChunk(ckScope, id, std::uint32_t(r.scopes.size()), r.scopes.data());
            }
            if (r.windowOnly) {
                const char marker = 0;
                out.WriteChunk(ckWindowOnly, id, 1, &marker);
            }
        }
    } catch (...) {
        out.CloseDataFile();
        throw;
    }
    out.CloseDataFile();
}

} // namespace

std::string DamagedCopyName(platform::FileSystem& files, const std::string& path) {
    const std::string stem = WithoutExtension(path);
    std::string name = stem + ".damaged.tvx";
    for (int n = 2; files.Exists(name); ++n) {
        name = stem + ".damaged" + std::to_string(n) + ".tvx";
    }
    return name;
}

RepairReport RepairDataFile(platform::FileSystem& files, UserPrompt& prompt,
                            const std::string& path) {
    RepairReport report;
    // Held for the whole repair: no other program writes into the file while
    // it is read and replaced. A change left unfinished is put back first.
    if (!SettleUnfinishedChange(files, prompt, path)) {
        report.error = "it holds a change that was cut short and could not be undone.";
        return report;
    }
    platform::FileError error;
    auto held = files.Open(path, dfm::Exclusive, error);
    if (!held) {
        report.error = error.message;
        return report;
    }
    std::string file;
    try {
        file.resize(std::size_t(held->Size()));
        if (held->ReadAt(0, file.data(), file.size()) < file.size()) {
            report.error = "it could not be read whole.";
            return report;
        }
    } catch (const platform::FileIOError& e) {
        report.error = e.what();
        return report;
    }
    if (file.size() < HeaderSize || std::memcmp(file.data(), FileMagic, 4) != 0 ||
        At<std::int32_t>(file, 4) != CurrentVersion) {
        report.error = "it is not a tavlet file of the current format.";
        return report;
    }

    // The directory where the file's end puts it, and where the header's
    // recorded size puts it (a file cut short or grown by garbage).
    const THeaderBlock header = At<THeaderBlock>(file, HeaderBlockOffset);
    const std::uint64_t dirBytes = std::uint64_t(header.EntryCount) * ChunkEntrySize;
    std::set<std::uint64_t> starts;
    for (const std::uint64_t end : {std::uint64_t(file.size()), std::uint64_t(header.FileSize)}) {
        if (end >= HeaderSize + dirBytes && end - dirBytes < file.size()) {
            starts.insert(end - dirBytes);
        }
    }
    Salvage best;
    for (const std::uint64_t start : starts) {
        Salvage s = FromDirectory(file, start);
        if (s.tavlets.size() + s.categories.size() > best.tavlets.size() + best.categories.size()) {
            best = std::move(s);
        }
    }
    const std::size_t listed = best.tavlets.size();
    AddBySearching(file, best);
    report.searched = best.tavlets.size() > listed;

    const std::string temp = path + ".repairing";
    report.keptAs = DamagedCopyName(files, path);
    try {
        // The damaged bytes are kept as a copy, and the repaired file then
        // takes the path in one rename: at every moment the path holds one
        // whole file.
        auto kept = files.CreateNew(report.keptAs, error);
        if (!kept) {
            throw platform::FileIOError(error.code, error.message);
        }
        platform::FileError ignored;
        files.ShareAs(report.keptAs, path, ignored); // open to whom the file is
        kept->WriteAt(0, file.data(), file.size());
        kept->Sync();
        kept.reset();
        WriteSalvage(files, prompt, temp, best);
        files.ShareAs(temp, path, ignored);
        if (!files.Rename(temp, path, error)) {
            throw platform::FileIOError(error.code, error.message);
        }
        files.SyncFolder(FolderOf(path), error);
    } catch (const platform::FileIOError& e) {
        platform::FileError ignored;
        files.Remove(temp, ignored);
        files.Remove(report.keptAs, ignored);
        report.error = e.what();
        report.keptAs.clear();
        return report;
    }
    report.repaired = true;
    report.tavlets = int(best.tavlets.size());
    report.categories = int(best.categories.size());
    report.notes = std::move(best.notes);
    return report;
}

std::string RepairSummary(const RepairReport& report) {
    if (!report.repaired) {
        return "The file could not be repaired: " + report.error;
    }
    const auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string text = "Recovered " + count(report.tavlets, "tavlet", "tavlets") + " and " +
                       count(report.categories, "category", "categories") +
                       ".\r\nThe damaged file was kept as \"" + report.keptAs + "\".";
    for (const std::string& note : report.notes) {
        text += "\r\n" + note;
    }
    return text;
}

} // namespace tavlets::store

// TDataFile: loading the directory and the rows, and the categories.

#include "TDataFile.h"

#include "common/TCodePage.h"

#include <cstring>
#include <new>

namespace tavlets::store {

void TDataFile::ClearCategories() {
    categories_.Clear();
}

// Maps each RecordId to its position in rows_; try_emplace keeps the first row when an id appears
// twice. Sets the index valid until rows are moved, deleted or sorted.
void TDataFile::IndexRows() const {
    rowIndex_.clear();
    rowIndex_.reserve(std::size_t(rows_.Count()));
    for (int i = 0; i < rows_.Count(); ++i) {
        rowIndex_.try_emplace(rows_.ItemPtr(i)->RecordId, i);
    }
    rowIndexValid_ = true;
}

// Uses the cached index, but checks that the row found still carries the id. If rows moved without
// the index being marked stale, it rebuilds once and looks again. Returns -1 when no row has the
// id.
int TDataFile::IndexOfRow(std::int32_t id) const {
    if (!rowIndexValid_) {
        IndexRows();
    }
    const auto it = rowIndex_.find(id);
    if (it == rowIndex_.end()) {
        return -1;
    }
    if (it->second < rows_.Count() && rows_.ItemPtr(it->second)->RecordId == id) {
        return it->second;
    }
    IndexRows();
    const auto again = rowIndex_.find(id);
    return again == rowIndex_.end() ? -1 : again->second;
}

TMemRec* TDataFile::FindRow(std::int32_t id) {
    const int i = IndexOfRow(id);
    return i < 0 ? nullptr : rows_.ItemPtr(i);
}

// Inside an open bracket it loads in place. Otherwise it opens and closes with ReadDenyNone just
// for this load. Both paths load only when the status is dfsReady.
void TDataFile::LoadDirectory() {
    // An outer open that finds the file changed loads everything by itself.
    if (openCount_ > 0) {
        if (status_ == dfsReady) {
            LoadDirectoryInternal();
        }
        return;
    }
    if (OpenDataFile(dfm::ReadDenyNone)) {
        if (status_ == dfsReady) {
            LoadDirectoryInternal();
        }
        CloseDataFile();
    }
}

// Clears Present on every row, then sets it again only for rows whose tavlet has a live entry.
// SyncRecords later drops the rows left unmarked. Categories are rebuilt from scratch.
void TDataFile::LoadDirectoryInternal() {
    for (int i = 0; i < rows_.Count(); ++i) {
        rows_.ItemPtr(i)->Present = 0;
    }
    ClearCategories();
    if (!rowIndexValid_) {
        IndexRows();
    }
    // Room for every tavlet in one allocation; rows not needed (ids already
    // present, or listed twice in a damaged file) are dropped at the end.
    int tavletEntries = 0;
    for (const TChunkEntry& e : directory_.Entries()) {
        tavletEntries += e.IsLive() && e.Kind == ckTavlet ? 1 : 0;
    }
    const int firstNew = rows_.Count();
    int used = firstNew;
    if (tavletEntries > 0) {
        // Grows rows_ once to its largest possible size. For example, 3 rows and 5 live tavlet
        // entries, 2 of them new ids, grow it to 8. used ends at 5, so rows 5 to 7 are deleted
        // below.
        rows_.SetAt(firstNew + tavletEntries - 1, TMemRec());
    }
    for (int i = 0; i < directory_.Count(); ++i) {
        const TChunkEntry& e = directory_.Entry(i);
        if (!e.IsLive()) {
            continue;
        }
        if (e.Kind == ckCategory) {
            TCatRec rec;
            std::memset(static_cast<void*>(&rec), 0, sizeof rec);
            // Reads the entry that Find returns for this kind and id, not e itself. A category
            // without an offset stays all zeros.
            const int index = directory_.Find(ckCategory, e.ID);
            if (directory_.Entry(index).Offset != 0) {
                ReadEntry(index, sizeof rec, &rec);
            }
            categories_.Insert(std::to_string(rec.ID), rec);
        } else if (e.Kind == ckTavlet) {
            // The index is current here: it was rebuilt above if stale, and every new row is added
            // to it as it is made.
            auto found = rowIndex_.find(e.ID);
            int row = found == rowIndex_.end() ? -1 : found->second;
            if (row < 0) {
                row = used++;
                rows_.ItemPtr(row)->RecordId = e.ID;
                rowIndex_.emplace(e.ID, row);
            }
            TMemRec& r = *rows_.ItemPtr(row);
            r.Present = 1;
            r.Modified = directory_.Entry(directory_.Find(ckTavlet, e.ID)).Stamp;
            // Only the first NotesHeadLength bytes of the notes chunk are read. A failed read
            // leaves the notes head empty.
            char notes[NotesHeadLength] = {};
            std::size_t notesLength = 0;
            const int n = directory_.Find(ckNotes, e.ID);
            if (n >= 0 && directory_.Entry(n).Offset != 0) {
                notesLength = std::min<std::size_t>(directory_.Entry(n).Length, sizeof notes);
                if (!ReadEntry(n, notesLength, notes)) {
                    notesLength = 0;
                }
            }
            r.SetNotesHead(std::string_view(notes, notesLength));
        }
    }
    if (used < rows_.Count()) {
        rows_.Delete(used, rows_.Count() - used);
    }
}

void TDataFile::SyncRecords() {
    // Drop the rows whose tavlets are gone, keeping the others in their order.
    int kept = 0;
    // Compacts in place, moving kept rows forward so their order stays the same.
    for (int i = 0; i < rows_.Count(); ++i) {
        if (rows_.ItemPtr(i)->Present != 0) {
            if (kept != i) {
                *rows_.ItemPtr(kept) = std::move(*rows_.ItemPtr(i));
            }
            ++kept;
        }
    }
    if (kept < rows_.Count()) {
        rows_.Delete(kept, rows_.Count() - kept);
        rowIndexValid_ = false;
    }

    std::string text;
    for (int i = 0; i < rows_.Count(); ++i) {
        TMemRec& row = *rows_.ItemPtr(i);
        const std::int32_t id = row.RecordId;
        TTavletHead head;
        std::memset(static_cast<void*>(&head), 0, sizeof head);
        const int t = directory_.Find(ckTavlet, id);
        if (t >= 0 && directory_.Entry(t).Offset != 0) {
            ReadEntry(t, sizeof head, &head);
        }
        head.MoveOldKeyDelay();

        const int x = directory_.Find(ckText, id);
        const std::uint32_t available =
            x >= 0 && directory_.Entry(x).Offset != 0 ? directory_.Entry(x).Length : 0;
        // For example, a record giving ReplLen 120 with an 80-byte text chunk is noted as a
        // problem, and its text is cut to 80 bytes.
        if (head.ReplLen > available) {
            // One tavlet's fault: it keeps what its text chunk holds, and the
            // file stays as it is until the tavlet is saved again.
            const std::string problem =
                "tavlet " + std::to_string(id) + " (\"" + AnsiCodePage().ToUtf8(head.Name.View()) +
                "\") gives a text length of " + std::to_string(head.ReplLen) +
                " bytes, but its text chunk holds " + std::to_string(available) +
                "; its text was cut to " + std::to_string(available) + " bytes.";
            loadProblems_.push_back(problem);
            lastError_ = "The file \"" + fileName_ + "\" is damaged: " + problem;
            head.ReplLen = available;
        }
        try {
            text.assign(head.ReplLen, '\0');
            if (head.ReplLen > 0) {
                ReadEntry(x, head.ReplLen, text.data());
            }
            // AssignHead would replace the notes head, so the one LoadDirectoryInternal read is
            // saved and put back.
            const ShortString<NotesHeadLength> notesHead = row.NotesHead;
            row.AssignHead(head, text);
            row.NotesHead = notesHead;
        } catch (const std::bad_alloc&) {
            prompt_.ShowError("Tavlets StopSync Error",
                              "There was an error reading \"" + fileName_ + "\".");
            return;
        }
        // Falls back to the current time when the tavlet has no entry to take a stamp from.
        row.Modified = t >= 0 ? directory_.Entry(t).Stamp : Now();

        const int s = directory_.Find(ckScope, id);
        row.Scopes.clear();
        if (s >= 0 && directory_.Entry(s).Offset != 0) {
            // The count of scopes is the chunk length divided by the record size, so a remainder
            // shorter than one record is not read.
            row.Scopes.resize(directory_.Entry(s).Length / sizeof(TScopeRec));
            ReadEntry(s, row.Scopes.size() * sizeof(TScopeRec),
                      static_cast<void*>(row.Scopes.data()));
        }
        // A tavlet is global unless a ckWindowOnly entry exists for its id.
        row.GlobalScope = directory_.Find(ckWindowOnly, id) < 0 ? 1 : 0;
    }
}

// Copies every category in the tree's walk order, by the id as text; the callback returns true
// each time.
TCatArray TDataFile::GetCategories() const {
    TCatArray result;
    result.reserve(std::size_t(categories_.Count()));
    categories_.ForEach([&](const std::string&, const TCatRec& rec) {
        result.push_back(rec);
        return true;
    });
    return result;
}

// Uses the same text form of the id as the key under which LoadDirectoryInternal inserted it.
void TDataFile::RemoveCategory(std::int32_t id) {
    categories_.Remove(std::to_string(id));
}

} // namespace tavlets::store

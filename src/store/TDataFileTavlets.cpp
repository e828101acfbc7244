// TDataFile: the tavlet operations and the conversion of older files.

#include "TDataFile.h"

#include "BackupName.h"
#include "OldFormatReader.h"
#include "TavletSort.h"

#include "common/TCodePage.h"

#include <cstring>

namespace tavlets::store {

std::int32_t TDataFile::LowestFreeTavletId() const {
    // Every id below the last one found is still taken while no entry was
    // released since: a long import does not search from 0 for every tavlet.
    std::int32_t id = freeIdReleases_ == directory_.Releases() ? freeIdFrom_ : 0;
    while (directory_.Find(ckTavlet, id) >= 0) {
        ++id;
    }
    freeIdFrom_ = id;
    freeIdReleases_ = directory_.Releases();
    return id;
}

bool TDataFile::ReadTavlet(std::int32_t id, TTavletHead& head, std::string& text,
                           std::string& notes) {
    std::memset(static_cast<void*>(&head), 0, sizeof head);
    text.clear();
    notes.clear();
    Bracket bracket(*this, dfm::Read);
    if (!bracket.Ready()) {
        return false;
    }
    if (!ReadChunk(ckTavlet, id, sizeof head, &head)) {
        return false;
    }
    // Never more than the text chunk holds, whatever the record claims.
    text.assign(std::min(head.ReplLen, ChunkLength(ckText, id)), '\0');
    if (!text.empty()) {
        ReadChunk(ckText, id, std::int64_t(text.size()), text.data());
    }
    if (ChunkLength(ckNotes, id) > 0) {
        ReadChunk(ckNotes, id, notes);
    }
    return true;
}

std::int32_t TDataFile::SaveTavlet(std::int32_t id, TTavletHead head, std::string_view text,
                                   std::string_view notes) {
    {
        Bracket bracket(*this, dfm::Exclusive);
        if (!bracket.Ready()) {
            return -1;
        }
        // Chosen only now: the exclusive open has reloaded the directory if
        // another program added a tavlet since our last load.
        if (id == -1) {
            id = LowestFreeTavletId();
        }
        head.ReplLen = static_cast<std::uint32_t>(text.size());
        WriteChunk(ckTavlet, id, sizeof head, &head);
        if (!text.empty()) {
            WriteChunk(ckText, id, head.ReplLen, text.data());
        } else {
            FreeChunk(ckText, id);
        }
        if (notes.empty()) {
            FreeChunk(ckNotes, id);
        } else {
            WriteChunk(ckNotes, id, static_cast<std::uint32_t>(notes.size()), notes.data());
        }
    }

    TMemRec fresh;
    fresh.AssignHead(head, text);
    fresh.RecordId = id;
    fresh.Modified = Now();
    fresh.SetNotesHead(notes);
    if (TMemRec* row = FindRow(id)) {
        fresh.Scopes = std::move(row->Scopes);
        fresh.GlobalScope = row->GlobalScope;
        fresh.Present = row->Present;
        *row = std::move(fresh);
    } else {
        const int index = rows_.AddRec(fresh);
        if (rowIndexValid_) {
            rowIndex_.emplace(id, index);
        }
    }
    return id;
}

void TDataFile::UpdateTavletRecord(std::int32_t id, const TMemRec& row) {
    Bracket bracket(*this, dfm::Exclusive);
    if (!bracket.Ready()) {
        return;
    }
    // After the open: a reload it caused must not undo the new row.
    if (TMemRec* current = FindRow(id)) {
        *current = row;
    }
    const TTavletHead head = row.ToHead();
    WriteChunk(ckTavlet, id, sizeof head, &head);
}

void TDataFile::SetTavletEnabled(std::int32_t id, bool enabled) {
    if (IndexOfRow(id) < 0) {
        return;
    }
    TTavletHead head;
    std::string text;
    std::string notes;
    // A record that could not be read is not written back.
    if (!ReadTavlet(id, head, text, notes)) {
        return;
    }
    head.Enabled = enabled ? 1 : 0;
    // The row changes only with the file: a write that fails (or raises)
    // leaves it as the file still has it.
    if (WriteChunk(ckTavlet, id, sizeof head, &head)) {
        if (TMemRec* row = FindRow(id)) {
            row->Enabled = head.Enabled;
        }
    }
}

bool TDataFile::DeleteTavlet(std::int32_t id) {
    {
        Bracket bracket(*this, dfm::Exclusive);
        if (!bracket.Ready()) {
            return false; // the tavlet stays in the file, so its row stays too
        }
        for (const std::uint8_t kind : {ckTavlet, ckText, ckNotes, ckScope, ckWindowOnly}) {
            FreeChunk(kind, id);
        }
    }
    const int index = IndexOfRow(id);
    if (index < 0) {
        return false;
    }
    rows_.Delete(index, 1);
    rowIndexValid_ = false;
    return true;
}

std::int32_t TDataFile::FindTavletID(std::string_view name) const {
    const TCodePage& cp = AnsiCodePage();
    for (int i = 0; i < rows_.Count(); ++i) {
        const TMemRec& row = *rows_.ItemPtr(i);
        if (cp.SameText(row.Name.View(), name)) {
            return row.RecordId;
        }
    }
    return -1;
}

void TDataFile::ListTavlets(std::int32_t categoryId, TMemRecArray& target) const {
    target.Clear();
    for (int i = 0; i < rows_.Count(); ++i) {
        const TMemRec& row = *rows_.ItemPtr(i);
        if (categoryId == CatTopLevel || row.CategoryId == categoryId) {
            target.AddRec(row);
        }
    }
    target.Pack();
}

int TDataFile::CountTavlets(std::int32_t categoryId, TMemRecArray& target) const {
    if (categoryId == CatTopLevel) {
        for (int i = 0; i < rows_.Count(); ++i) {
            target.AddRec(*rows_.ItemPtr(i));
        }
    }
    return rows_.Count();
}

void TDataFile::SortTavlets(int column, bool ascending, const SuffixLetters& letters) {
    SortRows(rows_, column, ascending, random_, letters);
    rowIndexValid_ = false;
}

bool TDataFile::ConvertOldFile(int version) {
    std::vector<TImportRec> list;
    if (const auto error = ReadOldFormatTavlets(files_, fileName_, version, list)) {
        // Nothing is converted from a file that could not be read whole: the
        // old file stays as it is.
        status_ = dfsError;
        lastError_ = error->message;
        prompt_.ShowError("Tavlets dBase.ListTavlets",
                          "Could not read the file, \"" + fileName_ +
                              "\", due to the following error:" + "\r\n" + error->message);
        return false;
    }

    lastBackupName_ = ConversionBackupName(fileName_, backupPattern_);
    platform::FileError copyError;
    backupMade_ = files_.CopyFile(fileName_, lastBackupName_, true, copyError);

    // The converted file is made beside the old one and takes its place only
    // once it is whole: a conversion cut short leaves the old file as it was.
    const std::string temp = fileName_ + ".converting";
    const auto dropTemp = [&] {
        platform::FileError ignored;
        files_.Remove(temp, ignored);
    };
    try {
        TDataFile converted(files_, prompt_, temp, false, backupPattern_);
        const auto fail = [&] {
            status_ = dfsError;
            lastError_ = converted.LastError();
            dropTemp();
            return false;
        };
        if (!converted.CreateEmpty()) {
            return fail();
        }
        Bracket bracket(converted, dfm::Exclusive);
        if (!bracket.Ready()) {
            return fail();
        }
        std::int32_t id = 0;
        for (TImportRec& rec : list) {
            if (rec.Head.ReplLen == 0 || rec.Replacement.empty()) {
                rec.Head.ReplLen = 0;
            }
            converted.WriteChunk(ckTavlet, id, sizeof rec.Head, &rec.Head);
            if (rec.Head.ReplLen > 0) {
                rec.Replacement.resize(rec.Head.ReplLen, '\0');
                converted.WriteChunk(ckText, id, rec.Head.ReplLen, rec.Replacement.data());
            }
            rec = TImportRec();
            ++id;
        }
    } catch (const platform::FileIOError&) {
        dropTemp();
        throw;
    }
    platform::FileError error;
    if (!files_.Rename(temp, fileName_, error)) {
        dropTemp();
        status_ = dfsError;
        lastError_ = error.message;
        return false;
    }
    const std::size_t slash = fileName_.find_last_of('/');
    files_.SyncFolder(slash == std::string::npos ? "." : fileName_.substr(0, slash), error);
    // The next open loads everything.
    loadedChangeCount_ = 0;
    loadedModTime_ = -1;
    return true;
}

} // namespace tavlets::store

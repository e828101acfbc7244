// TDatabase: the set of open files, opening and creating them, and the
// tavlet operations passed on to each file.

#include "TDatabase.h"

#include "DataFileRepair.h"
#include "OldFormatReader.h"

#include "common/TCodePage.h"

#include <algorithm>

namespace tavlets::store {

namespace {

// Captions head the prompt dialogs. OpenCaption is shared by every message shown while opening,
// including the repair question that AskToRepair asks.
const char* const OpenCaption = "Tavlets dBase.Open";
const char* const RepairCaption = "Tavlets dBase.Repair";

// Returns the text before the last '/', or empty when there is none. For example, "a/b/c.tvx"
// gives "a/b". Only '/' counts as a separator.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

// Only references are kept, so the file system, prompt and settings must outlive the database. The
// list of open files starts empty.
TDatabase::TDatabase(platform::FileSystem& files, UserPrompt& prompt, DatabaseSettings& settings)
    : fs_(files), prompt_(prompt), settings_(settings) {}

TDatabase::~TDatabase() = default;

// Both paths are lowered through the ANSI code page before comparing, so "A.TVX" and "a.tvx"
// match. Nothing else is normalised: separators and relative parts must match exactly.
bool TDatabase::SamePath(const std::string& a, const std::string& b) const {
    const TCodePage& cp = AnsiCodePage();
    return cp.LowerCase(a) == cp.LowerCase(b);
}

// Searches in open order and returns the first match, or -1. Any later duplicate path is never
// found.
int TDatabase::IndexOfFile(const std::string& path) const {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (SamePath(files_[i]->FileName(), path)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer does not own the file. It stays valid only until that file is closed or the list is
// cleared.
TDataFile* TDatabase::FindFile(const std::string& path) {
    const int i = IndexOfFile(path);
    return i < 0 ? nullptr : files_[std::size_t(i)].get();
}

// ---- Opening, creating, closing ---------------------------------------------

bool TDatabase::OpenTavletFile(std::string& path) {
    // A repair is offered once a file: one that did not take (or left a file
    // still at fault) is not offered again and again.
    std::string repairTried;
    // Each pass examines the current path from scratch. Any branch that creates, repairs or swaps
    // the file continues so the result is loaded anew. The loop ends only by return.
    for (;;) {
        // The file is already open, so the read open and close refresh it. True is returned even
        // when that open fails.
        if (TDataFile* open = FindFile(path)) {
            if (open->OpenDataFile(dfm::Read)) {
                open->CloseDataFile();
            }
            return true;
        }
        auto file =
            std::make_unique<TDataFile>(fs_, prompt_, path, true, settings_.BackupFilePattern);
        switch (file->Status()) {
        case dfsReady:
            // A file that loaded with problems is offered a repair unless this call already
            // repaired this path. Answering No keeps the file as loaded.
            if (!file->LoadProblems().empty() && !SamePath(repairTried, path)) {
                const std::string why = file->LastError();
                const PromptAnswer answer =
                    AskToRepair(why, "  Otherwise it is opened as it is, and not changed.");
                if (answer == PromptAnswer::Cancel) {
                    return false;
                }
                if (answer == PromptAnswer::Yes) {
                    // The file object is released before repairing, so the repair works on a file
                    // nothing here holds. The next pass then loads the repaired file.
                    file.reset();
                    repairTried = path;
                    RepairAndTell(path);
                    continue;
                }
            }
            files_.push_back(std::move(file));
            return true;
        // The configured default data file is created without asking. Any other missing file asks
        // first.
        case dfsMissing: {
            bool create =
                !settings_.DefaultDataFile.empty() && SamePath(path, settings_.DefaultDataFile);
            if (!create) {
                const PromptAnswer answer =
                    prompt_.Ask(OpenCaption,
                                "The file, \"" + path + "\", does not exist." + "\r\n" +
                                    "Do you want to create the file?",
                                PromptButtons::YesNoCancel, PromptIcon::Question);
                if (answer == PromptAnswer::Cancel) {
                    return false;
                }
                // No means choosing another file instead of creating one. Continue then
                // re-examines whatever path the user ended with.
                if (answer == PromptAnswer::No) {
                    if (!PromptNewFile(path, "")) {
                        return false;
                    }
                    continue;
                }
                create = true;
            }
            // The result of CreateEmpty is ignored; success is judged by whether the path exists
            // afterwards. On success the next pass loads the new file.
            file->CreateEmpty();
            if (!fs_.Exists(path)) {
                // Also for the default file: a file that cannot be created is
                // not tried again and again.
                prompt_.ShowError(OpenCaption,
                                  "The file, \"" + path + "\", could not be created." + "\r\n" +
                                      "Please make sure that you have permission to write to "
                                      "the specified location.");
                // If the user chooses another file, the loop tries that path; otherwise opening
                // gives up with false.
                if (!PromptNewFile(path, "")) {
                    return false;
                }
            }
            continue;
        }
        case dfsUnknown:
            prompt_.ShowError(OpenCaption,
                              "The file, \"" + path + "\", is not a recognized file format");
            if (!PromptNewFile(path, "")) {
                return false;
            }
            continue;
        case dfsError:
        case dfsOldFormat:
        default:
            // A damaged file not yet repaired in this call. The error text is saved before the
            // file object is released, because the object is gone once the repair may replace the
            // file.
            if (file->Damaged() && !SamePath(repairTried, path)) {
                // Offered first: what is left of a damaged file is usually
                // most of it.
                const std::string why = file->LastError();
                file.reset();
                const PromptAnswer answer = AskToRepair(why, "");
                if (answer == PromptAnswer::Cancel) {
                    return false;
                }
                if (answer == PromptAnswer::Yes) {
                    repairTried = path;
                    // If the repair fails, control falls through to offer another file. The same
                    // path is never offered a repair twice.
                    if (RepairAndTell(path)) {
                        continue;
                    }
                }
                if (!PromptNewFile(path, "")) {
                    return false;
                }
                continue;
            }
            // An open error has been shown already; what is wrong with a
            // damaged file (still damaged after its repair) not yet.
            if (!PromptNewFile(path, file->Damaged() ? file->LastError() : "")) {
                return false;
            }
            continue;
        }
    }
}

// The message is why, a line break, the fixed question, then otherwise. OpenTavletFile passes an
// empty otherwise for damaged files, and a note that the file opens unchanged for files that
// merely loaded with problems.
PromptAnswer TDatabase::AskToRepair(const std::string& why, const std::string& otherwise) {
    return prompt_.Ask(OpenCaption,
                       why + "\r\n" +
                           "Do you want Tavlets to repair it?  What can be recovered goes into a "
                           "new file of the same name; the damaged file is kept beside it." +
                           otherwise,
                       PromptButtons::YesNoCancel, PromptIcon::Question);
}

// The summary is shown as information or as an error depending on the result. The returned flag
// decides whether OpenTavletFile retries the same path.
bool TDatabase::RepairAndTell(const std::string& path) {
    const RepairReport report = RepairDataFile(fs_, prompt_, path);
    if (report.repaired) {
        prompt_.ShowInfo(RepairCaption, RepairSummary(report));
    } else {
        prompt_.ShowError(RepairCaption, RepairSummary(report));
    }
    return report.repaired;
}

// Each path is copied because OpenTavletFile may rewrite it. A file the user chooses instead, and
// the result of each open, are both discarded here.
void TDatabase::OpenTavletFiles(const std::vector<std::string>& paths) {
    for (std::string path : paths) {
        OpenTavletFile(path);
    }
}

// Erasing destroys the file object and shifts later files down one index. A category tree built
// earlier then holds stale Data indexes until it is rebuilt.
void TDatabase::CloseTavletFile(const std::string& path) {
    const int i = IndexOfFile(path);
    if (i >= 0) {
        files_.erase(files_.begin() + i);
    }
}

// All file objects are destroyed. Any tree node's Data index is now out of range, which
// ExpandCategoryNode checks for.
void TDatabase::CloseAllTavletFiles() {
    files_.clear();
}

bool TDatabase::PromptNewFile(std::string& path, const std::string& message) {
    // An empty message also counts as blank, because all_of is true over no characters.
    const bool blank = std::all_of(message.begin(), message.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    });
    // Without a file chooser the question is not asked. A non-blank message is shown as an error
    // and false is returned.
    if (!prompt_.CanChooseFiles()) {
        // Yes would only bring back the same path: the error stands.
        if (!blank) {
            prompt_.ShowError(OpenCaption, message);
        }
        return false;
    }
    // For example, message "X" gives "X\r\nDo you want to select a new file?". A blank message
    // gives the question alone.
    const std::string text =
        (blank ? std::string() : message + "\r\n") + "Do you want to select a new file?";
    if (prompt_.Ask("Tavlets dBase.PromptNewFile", text, PromptButtons::YesNoCancel,
                    PromptIcon::Question) != PromptAnswer::Yes) {
        return false;
    }
    FileChoice choice;
    choice.caption = "Select a Tavlets File";
    choice.filter = "Tavlets Files (*.tvx)|*.tvx|All Files (*.*)|*.*";
    // With no path, the dialog starts in the program folder. A path without '/' gives an empty
    // folder.
    choice.initialFolder = path.empty() ? settings_.ProgramFolder : FolderOf(path);
    // Cancelling the dialog leaves path unchanged but still returns true, so OpenTavletFile tries
    // the same path again.
    if (const auto chosen = prompt_.ChooseFile(choice)) {
        path = *chosen;
    }
    return true;
}

std::unique_ptr<TDataFile> TDatabase::CreateTavletFile(const std::string& path) {
    // The caller owns the new object; it is not added to the open list.
    auto file = std::make_unique<TDataFile>(fs_, prompt_, path, false, settings_.BackupFilePattern);
    if (!file->CreateEmpty()) {
        prompt_.ShowError("Tavlets dBase.NewFile",
                          "The file could not be created.\r\nPlease make sure that you have "
                          "permission to write to the specified location");
        return nullptr;
    }
    // The read open and close load the new file, so Status reflects the file as written.
    if (file->OpenDataFile(dfm::Read)) {
        file->CloseDataFile();
    }
    if (file->Status() != dfsReady) {
        prompt_.ShowError("Tavlets dBase.NewFile", "The file could not be loaded.");
        return nullptr;
    }
    return file;
}

bool TDatabase::LockFile(const std::string& path) {
    TDataFile* file = FindFile(path);
    // Returns false for a path that is not open, as well as when the exclusive open fails.
    return file && file->OpenDataFile(dfm::Exclusive);
}

void TDatabase::UnlockFile(const std::string& path) {
    if (TDataFile* file = FindFile(path)) {
        file->CloseDataFile();
    }
}

// The list is cleared and refilled in open order. If the current-file setting matches no open file
// it is reset to the first one; with nothing open the setting is left as it was.
void TDatabase::GetOpenFileNames(std::vector<std::string>& list) {
    list.clear();
    bool current = false;
    for (const auto& file : files_) {
        list.push_back(file->FileName());
        current = current || SamePath(file->FileName(), settings_.CurrentFile);
    }
    if (!current && !list.empty()) {
        settings_.CurrentFile = list.front();
    }
}

// ---- Tavlets ----------------------------------------------------------------

void TDatabase::ListTavlets(const std::string& path, std::int32_t categoryId,
                            TMemRecArray& target) {
    if (TDataFile* file = FindFile(path)) {
        file->ListTavlets(categoryId, target);
    }
}

// Returns 0 for a path that is not open.
int TDatabase::CountTavlets(const std::string& path, std::int32_t categoryId,
                            TMemRecArray& target) {
    TDataFile* file = FindFile(path);
    return file ? file->CountTavlets(categoryId, target) : 0;
}

bool TDatabase::LoadTavlet(const std::string& path, std::int32_t id, TTavletHead& head,
                           std::string& text, std::string& notes) {
    TDataFile* file = FindFile(path);
    return file && file->ReadTavlet(id, head, text, notes);
}

// The parameters take notes before text, but TDataFile takes text before notes. Returns -1 for a
// path that is not open.
std::int32_t TDatabase::SaveTavlet(const std::string& path, std::int32_t id,
                                   const std::string& notes, const std::string& text,
                                   const TTavletHead& head) {
    TDataFile* file = FindFile(path);
    return file ? file->SaveTavlet(id, head, text, notes) : -1;
}

void TDatabase::UpdateTavletRecord(const std::string& path, std::int32_t id, const TMemRec& row) {
    if (TDataFile* file = FindFile(path)) {
        file->UpdateTavletRecord(id, row);
    }
}

bool TDatabase::LoadScope(const std::string& path, std::int32_t id, TScopeArray& scopes,
                          std::uint8_t& globalScope) {
    // Defaults are set first, so the caller gets no scopes and global scope 1 on every failure
    // too.
    scopes.clear();
    globalScope = 1;
    TDataFile* file = FindFile(path);
    if (!file) {
        return false;
    }
    // The bracket holds the read open until the function returns. Ready is false when the open
    // failed.
    TDataFile::Bracket bracket(*file, dfm::Read);
    if (!bracket.Ready()) {
        return false;
    }
    const std::uint32_t length = file->ChunkLength(ckScope, id);
    // Only whole records are kept; a trailing part of the chunk shorter than one record is
    // dropped.
    scopes.resize(length / sizeof(TScopeRec));
    if (!scopes.empty()) {
        file->ReadChunk(ckScope, id, std::int64_t(scopes.size() * sizeof(TScopeRec)),
                        static_cast<void*>(scopes.data()));
    }
    // Global scope is stored as the absence of a window-only chunk. No chunk gives 1; a chunk
    // gives 0.
    globalScope = file->Directory().Find(ckWindowOnly, id) < 0 ? 1 : 0;
    return true;
}

void TDatabase::SaveScope(const std::string& path, std::int32_t id, const TScopeArray& scopes,
                          std::uint8_t globalScope) {
    TDataFile* file = FindFile(path);
    if (!file) {
        return;
    }
    TDataFile::Bracket bracket(*file, dfm::Exclusive);
    if (!bracket.Ready()) {
        return;
    }
    // An empty list frees the chunk rather than writing zero bytes, so LoadScope then reads no
    // records.
    if (scopes.empty()) {
        file->FreeChunk(ckScope, id);
    } else {
        file->WriteChunk(ckScope, id, std::uint32_t(scopes.size() * sizeof(TScopeRec)),
                         scopes.data());
    }
    // This mirrors LoadScope: 1 removes the marker, and any other value writes it. Only the
    // marker's presence is read back, never its byte.
    if (globalScope == 1) {
        file->FreeChunk(ckWindowOnly, id);
    } else {
        const char marker = 0;
        file->WriteChunk(ckWindowOnly, id, 1, &marker);
    }
}

void TDatabase::SetTavletEnabled(const std::string& path, std::int32_t id, bool enabled) {
    if (TDataFile* file = FindFile(path)) {
        file->SetTavletEnabled(id, enabled);
    }
}

bool TDatabase::DeleteTavlet(const std::string& path, std::int32_t id) {
    TDataFile* file = FindFile(path);
    return file && file->DeleteTavlet(id);
}

void TDatabase::SortTavlets(const std::string& path, int column, bool ascending) {
    if (TDataFile* file = FindFile(path)) {
        // The suffix letters come from the settings, so sorting matches what the list shows.
        file->SortTavlets(column, ascending, settings_.Suffixes);
    }
}

void TDatabase::ListFileTavlets(const std::string& path, std::vector<TImportRec>& list,
                                int version) {
    if (version == 0) {
        // The probe lives only in this block and is built with false rather than the true used to
        // open files.
        TDataFile probe(fs_, prompt_, path, false, settings_.BackupFilePattern);
        version = probe.DetectVersion();
    }
    // These three versions go to the old-format reader, and its error, if any, is shown to the
    // user.
    if (version == 1000 || version == 2001 || version == 2002) {
        if (const auto error = ReadOldFormatTavlets(fs_, path, version, list)) {
            prompt_.ShowError("Tavlets dBase.ListTavlets",
                              "Could not read the file, \"" + path +
                                  "\", due to the following error:" + "\r\n" + error->message);
        }
        return;
    }
    // Any other unknown version appends nothing and shows nothing.
    if (version != CurrentVersion) {
        return;
    }
    // A local object separate from the open list; it is destroyed when this function returns.
    TDataFile file(fs_, prompt_, path, true, settings_.BackupFilePattern);
    TDataFile::Bracket bracket(file, dfm::Read);
    if (!bracket.Ready()) {
        return;
    }
    TMemRecArray rows;
    file.ListTavlets(CatTopLevel, rows);
    for (int i = 0; i < rows.Count(); ++i) {
        const TMemRec& row = rows.Get(i);
        TImportRec rec;
        rec.Head = RowToRecord(row);
        rec.Replacement = std::string(row.Replacement());
        // The whole notes, not only the 50 characters the list shows.
        if (!file.ReadChunk(ckNotes, row.RecordId, rec.Notes)) {
            rec.Notes = row.NotesHead.Str();
        }
        rec.GlobalScope = row.GlobalScope;
        rec.Scopes = row.Scopes;
        list.push_back(std::move(rec));
    }
}

} // namespace tavlets::store

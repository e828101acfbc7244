/*
 * Load lists a source file's tavlets once it has refused the target itself, a missing file and a
 * file whose version cannot be detected; Import then writes the chosen entries of that list into
 * the open target through an ImportBatch. Conflicts are found by upper-casing names in the ANSI
 * code page and checking them against a set taken from the target's rows before the loop. Tavlets
 * added during the run are never in that set, so two chosen tavlets of the same name are both
 * imported. Errors drop the batch and return the counts gathered up to then.
 */
#include "TTavletFileImport.h"

#include "ImportBatch.h"

#include "common/TCodePage.h"

#include <unordered_set>

namespace tavlets::store {

using platform::FileIOError;

namespace {
const char* const ImportCaption = "Tavlets Import";
}

bool TTavletFileImport::Load(const std::string& target, const std::string& source,
                             std::vector<TImportRec>& list) {
    list.clear();
    const TCodePage& cp = AnsiCodePage();
    // Both paths are upper-cased in the ANSI code page, so a source path that differs from the
    // target only in letter case is refused as the same file.
    if (cp.UpperCase(source) == cp.UpperCase(target)) {
        prompt_.ShowError("Tavlets ImportForm Error",
                          "The file, \"" + source + "\", is currently in use by Tavlets.");
        return false;
    }
    if (!db_.Files().Exists(source)) {
        prompt_.ShowError("Tavlets ImportForm Error",
                          "The file, \"" + source + "\", does not exist.");
        return false;
    }
    TDataFile probe(db_.Files(), prompt_, source, false);
    const int version = probe.DetectVersion();
    // A version of 0 means the format was not recognised; the probe's own error text is shown
    // instead of the generic one when it set one.
    if (version == 0) {
        prompt_.ShowError("Tavlets ImportForm Error",
                          probe.LastError().empty()
                              ? "The file, \"" + source + "\", is not a recognized file format"
                              : probe.LastError());
        return false;
    }
    // The detected version is passed on so the listing reads the source in its own format.
    db_.ListFileTavlets(source, list, version);
    return true;
}

ImportResult TTavletFileImport::Import(const std::string& target,
                                       const std::vector<TImportRec>& list,
                                       const std::vector<int>& chosen,
                                       const ImportProgress& progress) {
    TDataFile* file = db_.FindFile(target);
    if (!file) {
        ImportResult result;
        result.failed = true;
        result.error = "The file, \"" + target + "\", is not open.";
        prompt_.ShowError(ImportCaption, result.error);
        return result;
    }
    // Conflicts are those with the tavlets the target held before the run.
    const TCodePage& cp = AnsiCodePage();
    // Upper-cased names, so "BTW" in the target refuses "btw" from the source; duplicate names in
    // the target collapse to one entry.
    std::unordered_set<std::string> before;
    for (int i = 0; i < file->Rows().Count(); ++i) {
        before.insert(cp.UpperCase(file->Rows().Get(i).Name.View()));
    }

    ImportBatch batch(db_, *file, target, BatchSize);
    ImportResult& result = batch.Result();
    try {
        for (const int index : chosen) {
            // Indices outside the list are skipped without a message: with a list of 3, chosen {0,
            // 7} imports only list[0].
            if (index < 0 || std::size_t(index) >= list.size()) {
                continue;
            }
            const TImportRec& rec = list[std::size_t(index)];
            const std::string name = rec.Head.Name.Str();
            if (before.count(cp.UpperCase(name))) {
                // Pending tavlets are committed before the modal question, so nothing is held
                // while the user answers. After Cancel the loop breaks and the Commit that follows
                // it still runs.
                batch.Commit();
                const PromptAnswer answer = prompt_.Ask(
                    "Import Warning",
                    "The Tavlet, \"" + cp.ToUtf8(name) + "\", conflicts with another Tavlet." +
                        "\r\n" + "This Tavlet will not be imported." + "\r\n" + "\r\n" +
                        "Click Cancel to stop importing.",
                    PromptButtons::OkCancel, PromptIcon::Warning);
                if (answer == PromptAnswer::Cancel) {
                    result.cancelled = true;
                    break;
                }
                // OK counts the tavlet as refused and goes on with the next chosen index.
                ++result.refused;
                continue;
            }
            batch.Begin();
            TTavletHead head = rec.Head;
            // The category from the defaults replaces whatever category id the source record
            // carried.
            head.CategoryId = defaults_.TargetCategory();
            // An id of -1 makes a new record. A negative return means the file could not be taken
            // for writing; it is turned into LockFailed so that both error paths drop the batch.
            const std::int32_t id = file->SaveTavlet(-1, head, rec.Replacement, rec.Notes);
            if (id < 0) {
                throw ImportBatch::LockFailed();
            }
            db_.SaveScope(target, id, rec.Scopes, rec.GlobalScope);
            // The first argument is false because every save here makes a new record; the size is
            // the bytes of text and notes together.
            batch.Saved(false, rec.Replacement.size() + rec.Notes.size());
            // A true return stops after the tavlet just saved, and that tavlet stays in the file.
            if (progress && progress(name)) {
                result.stopped = true;
                break;
            }
        }
        batch.Commit();
    } catch (const FileIOError& e) {
        batch.Drop();
        // A copy keeps the counts gathered before the error and carries them out with the failure
        // flag set.
        ImportResult failed = result;
        failed.failed = true;
        failed.error =
            "Could not write to \"" + target + "\" due to the following error:" + "\r\n" + e.what();
        prompt_.ShowError("Tavlets Import Error", failed.error);
        return failed;
    } catch (const ImportBatch::LockFailed&) {
        // No message is shown on this path; the text goes back only in the result's error field.
        batch.Drop();
        ImportResult failed = result;
        failed.failed = true;
        failed.error =
            "The file, \"" + target + "\", could not be opened for writing: " + file->LastError();
        return failed;
    }
    ImportResult done = result;
    // The directory is reloaded only after a run that went through every chosen index.
    if (!done.cancelled && !done.stopped) {
        // The rows take the scopes written beside them.
        file->LoadDirectory();
    }
    return done;
}

} // namespace tavlets::store

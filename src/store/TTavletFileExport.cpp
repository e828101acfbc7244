/*
 * Copies chosen tavlets from an open data file into a new file at a target path. The new file is
 * built under a temporary name beside the target and only takes the target's name after the loop
 * ends without a write error, so a failed export leaves no half-written target, while a stopped
 * one keeps the tavlets written so far. Errors go to the user through the prompt and back in the
 * result.
 */
#include "TTavletFileExport.h"

namespace tavlets::store {

namespace {
const char* const ExportCaption = "Tavlets Export Error";

// Folder part of a path for the folder flush: "a/b.tvx" gives "a", "/b.tvx" gives "/", and a bare
// "b.tvx" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

// Marks the result failed and shows the same text to the user before returning it.
ExportResult TTavletFileExport::Fail(const std::string& caption, const std::string& text) {
    ExportResult result;
    result.failed = true;
    result.error = text;
    prompt_.ShowError(caption, text);
    return result;
}

ExportResult TTavletFileExport::Export(const std::string& dataFile, const std::string& target,
                                       const std::vector<std::int32_t>& ids,
                                       const std::function<bool(const std::string&)>& progress) {
    if (db_.IndexOfFile(target) >= 0) {
        return Fail(ExportCaption, "You cannot export to a file you currently have open");
    }
    if (!db_.FindFile(dataFile)) {
        return Fail(ExportCaption, "The file, \"" + dataFile + "\", is not open.");
    }
    platform::FileSystem& files = db_.Files();
    const std::string temp = target + ".exporting";
    platform::FileError ignored;
    // A temporary file left by an earlier export is removed first; errors are ignored.
    files.Remove(temp, ignored);
    std::unique_ptr<TDataFile> out = db_.CreateTavletFile(temp);
    if (!out) {
        return ExportResult{0, false, true, "The file could not be created."};
    }
    ExportResult result;
    try {
        // The bracket holds the new file exclusively for every write and ends with the try block,
        // before out is reset.
        TDataFile::Bracket bracket(*out, dfm::Exclusive);
        if (!bracket.Ready()) {
            throw platform::FileIOError(0, out->LastError());
        }
        out->DeferDirectoryWrites();
        for (const std::int32_t id : ids) {
            TTavletHead head;
            std::string text;
            std::string notes;
            if (!db_.LoadTavlet(dataFile, id, head, text, notes)) {
                continue;
            }
            // Exported tavlets lose their category; their chunks go under the id SaveTavlet
            // returns.
            head.CategoryId = CatUnassigned;
            TScopeArray scopes;
            std::uint8_t globalScope = 1;
            db_.LoadScope(dataFile, id, scopes, globalScope);
            const std::int32_t newId = out->SaveTavlet(-1, head, text, notes);
            if (!scopes.empty()) {
                out->WriteChunk(ckScope, newId, std::uint32_t(scopes.size() * sizeof(TScopeRec)),
                                scopes.data());
            }
            // A global scope of 0 is kept as a one-byte window-only chunk.
            if (globalScope == 0) {
                const char marker = 0;
                out->WriteChunk(ckWindowOnly, newId, 1, &marker);
            }
            ++result.exported;
            // A true answer stops after this tavlet; the tavlets already written still reach the
            // target.
            if (progress && progress(head.Name.Str())) {
                result.stopped = true;
                break;
            }
        }
    } catch (const platform::FileIOError& e) {
        out.reset();
        files.Remove(temp, ignored);
        return Fail(ExportCaption, "Could not write to \"" + target +
                                       "\" due to the following error:" + "\r\n" + e.what());
    }
    // The new file is released before the rename, so it is no longer open when it takes the
    // target's name.
    out.reset();
    platform::FileError error;
    if (!files.Rename(temp, target, error)) {
        files.Remove(temp, ignored);
        return Fail(ExportCaption, "Could not write to \"" + target +
                                       "\" due to the following error:" + "\r\n" + error.message);
    }
    // Flushes the folder so the rename persists; a failure here is ignored.
    files.SyncFolder(FolderOf(target), ignored);
    return result;
}

} // namespace tavlets::store

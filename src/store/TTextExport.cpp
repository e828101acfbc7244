/*
 * Both exports check that the data file is open, list its rows under CatTopLevel, render them as
 * bytes with the suffix letters and hand the text to Write. Write stores it through the file
 * system's atomic write and, on failure, shows the caption with the intro line above the file
 * system's own message.
 */
#include "TTextExport.h"

#include "TextExportFormats.h"

namespace tavlets::store {

bool TTextExport::Write(const std::string& outPath, const std::string& bytes,
                        const std::string& caption, const std::string& intro) {
    platform::FileError error;
    // The whole text is already built in memory before this call, so a failure while rendering
    // never touches the output path.
    if (!db_.Files().WriteAllAtomic(outPath, bytes, error)) {
        prompt_.ShowError(caption, intro + "\r\n" + error.message);
        return false;
    }
    return true;
}

bool TTextExport::ExportItems(const std::string& dataFile, const std::string& outPath) {
    // Only the open check is made here; the rows themselves are then fetched from db_ by file
    // name.
    if (!db_.FindFile(dataFile)) {
        prompt_.ShowError("Tavlets ExportItems", "The file, \"" + dataFile + "\", is not open.");
        return false;
    }
    TMemRecArray rows;
    db_.ListTavlets(dataFile, CatTopLevel, rows);
    return Write(outPath, TaggedText(rows, letters_), "Tavlets ExportItems",
                 "The following error occurred while attempting to export the tavlets:");
}

bool TTextExport::OutputItems(const std::string& dataFile, const std::string& outPath) {
    if (!db_.FindFile(dataFile)) {
        prompt_.ShowError("Tavlets OutputItems", "The file, \"" + dataFile + "\", is not open.");
        return false;
    }
    TMemRecArray rows;
    db_.ListTavlets(dataFile, CatTopLevel, rows);
    return Write(outPath, TavletListing(rows, letters_), "Tavlets OutputItems",
                 "The following error occurred while attempting to output the tavlet "
                 "information:");
}

} // namespace tavlets::store

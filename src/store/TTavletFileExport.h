#pragma once
// Export of chosen tavlets of an open data file into a new tavlet file, with
// their notes, scope lists and window markers; every exported tavlet is
// unassigned there. The new file is built beside the target and takes its
// place only when whole, so a failed export leaves a file at the target as
// it was.

#include "TDatabase.h"

#include "common/UserPrompt.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlets::store {

struct ExportResult {
    int exported = 0;
    bool stopped = false; // the progress callback stopped it; the file holds what came before
    bool failed = false;
    std::string error; // the message shown
};

class TTavletFileExport {
public:
    TTavletFileExport(TDatabase& db, UserPrompt& prompt) : db_(db), prompt_(prompt) {}

    // Exports the tavlets of the given ids of dataFile, in that order; after
    // each, progress(name) may stop the export (true).
    ExportResult Export(const std::string& dataFile, const std::string& target,
                        const std::vector<std::int32_t>& ids,
                        const std::function<bool(const std::string&)>& progress = {});

private:
    ExportResult Fail(const std::string& caption, const std::string& text);

    TDatabase& db_;
    UserPrompt& prompt_;
};

} // namespace tavlets::store

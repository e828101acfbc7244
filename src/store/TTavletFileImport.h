#pragma once
// Imports chosen tavlets of another tavlet file (of any version) into an open
// data file, with their notes, scope lists and window markers. A tavlet whose
// name the target held before the run is not imported: the user is told, and
// may stop the import there.

#include "ImportDefaults.h"
#include "ImportResult.h"
#include "TDatabase.h"

#include "common/TImportRec.h"
#include "common/UserPrompt.h"

#include <string>
#include <vector>

namespace tavlets::store {

class TTavletFileImport {
public:
    TTavletFileImport(TDatabase& db, UserPrompt& prompt, const ImportDefaults& defaults)
        : db_(db), prompt_(prompt), defaults_(defaults) {}

    // Every tavlet of source into list. The target itself is refused with a
    // message (false), as is a source that cannot be read.
    bool Load(const std::string& target, const std::string& source, std::vector<TImportRec>& list);

    // Imports list[i] for every i of chosen, in that order.
    ImportResult Import(const std::string& target, const std::vector<TImportRec>& list,
                        const std::vector<int>& chosen, const ImportProgress& progress = {});

    static constexpr int BatchSize = 500;

private:
    TDatabase& db_;
    UserPrompt& prompt_;
    ImportDefaults defaults_;
};

} // namespace tavlets::store

#pragma once
// What an import did, for the dialog's closing words and for tavletctl.

#include "ImportSummary.h"

#include <functional>
#include <string>

namespace tavlets::store {

// What happens to a tavlet whose name (ignoring case) is in the target file
// already, including a tavlet imported earlier in the same run. Any other
// number behaves as dpDuplicate.
enum DuplicatePolicy : int {
    dpDuplicate = 0, // saved as a new tavlet with the same name
    dpReplace = 1,   // saved over the existing tavlet: record and text replaced, notes removed
    dpPrompt = 2,    // the user decides per tavlet
};

// Called after every tavlet saved, with its name (ANSI); true stops the import.
using ImportProgress = std::function<bool(const std::string& name)>;

struct ImportResult {
    int added = 0;          // saved as new tavlets, duplicates included
    int replaced = 0;       // saved over an existing tavlet
    int ignored = 0;        // duplicates the user chose to leave out
    int refused = 0;        // conflicts the user was told of and that were left out
    bool cancelled = false; // Cancel at a question stopped it
    bool stopped = false;   // the progress callback stopped it
    bool failed = false;    // an error stopped it; error holds the message shown
    std::string error;
    // What a reader of another expander's library left out or changed.
    ImportSummary summary;

    int Saved() const { return added + replaced; }
};

} // namespace tavlets::store

#pragma once
// The activation test of one tavlet against the typed text: its name, and in
// suffix mode its Replace-Word forms, under the case, solitary-usage and
// window-scope rules. The plain scan and the index both decide through this.

#include "InScope.h"
#include "TMatchQuery.h"
#include "common/TMemRec.h"

#include <string>

namespace tavlets::engine {

struct TRecordMatch {
    enum Kind {
        None,     // the tavlet does not fit; the search goes on
        Accepted, // the tavlet fires
        Stopped,  // the tavlet ends the search of its file without firing
    };
    Kind kind = None;
    bool suffixFormUsed = false;
    int suffixFormIndex = -1; // -1 = the plain name, else the form 0..11
    std::string candidate;    // the text that was found at the end of the typed text
};

// Disabled tavlets never fit. A candidate that passes the test but whose window
// scope refuses the window is passed over: the search goes on with the next form.
TRecordMatch MatchRecord(const TMemRec& rec, const TMatchQuery& query, TScopeTest& scope);

} // namespace tavlets::engine

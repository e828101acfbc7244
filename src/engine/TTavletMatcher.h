#pragma once
// The matcher of one open data file: finds the first tavlet of the file's table,
// in table order, that the typed text completes. It looks through the name
// index by default; the plain scan of every row gives the same answers and is
// kept as the reference.

#include "CheckTypedRecord.h"
#include "MatchRecord.h"
#include "TMatchIndex.h"
#include "common/TMemRecArray.h"

#include <vector>

namespace tavlets::engine {

struct TFileMatch {
    int index = -1;       // the row that fires, or -1
    bool stopped = false; // the search of this file ended on a row (fired or not)
    TRecordMatch match;   // how the row matched
};

class TTavletMatcher {
public:
    explicit TTavletMatcher(const TMemRecArray& table) : table_(&table) {}

    const TMemRecArray& Table() const { return *table_; }

    // The index is rebuilt before the next lookup. Changes made through the
    // table's own operations are noticed without this call (its generation
    // moves on); this is for changes made behind its back.
    void Invalidate() { valid_ = false; }

    TFileMatch MatchTavlet(const TMatchQuery& query, TScopeTest& scope, bool useIndex = true);
    THintDecision CheckTyped(const THintQuery& query, TScopeTest& scope, bool useIndex = true);

private:
    const std::vector<int>& CandidateRows(std::string_view upperText, TOccurrenceFilter filter);

    const TMemRecArray* table_;
    TMatchIndex index_;
    bool valid_ = false;
    std::uint64_t builtGeneration_ = 0; // the table's generation the index was built from
    std::vector<int> candidates_;
};

} // namespace tavlets::engine

#include "TTavletMatcher.h"

#include "common/TCodePage.h"

namespace tavlets::engine {

const std::vector<int>& TTavletMatcher::CandidateRows(std::string_view upperText,
                                                      TOccurrenceFilter filter) {
    if (!valid_ || builtGeneration_ != table_->Generation() ||
        index_.CodePage() != &AnsiCodePage()) {
        index_.Build(*table_);
        builtGeneration_ = table_->Generation();
        valid_ = true;
    }
    index_.Candidates(upperText, candidates_, filter);
    return candidates_;
}

TFileMatch TTavletMatcher::MatchTavlet(const TMatchQuery& query, TScopeTest& scope, bool useIndex) {
    TFileMatch result;
    auto test = [&](int row) {
        TRecordMatch m = MatchRecord(table_->Get(row), query, scope);
        if (m.kind == TRecordMatch::None) {
            return false;
        }
        result.stopped = true;
        if (m.kind == TRecordMatch::Accepted) {
            result.index = row;
        }
        result.match = std::move(m);
        return true;
    };
    if (useIndex) {
        // With a suffix key the candidate ends in it (after the name or its suffix
        // letter); without one the name may stand anywhere.
        TOccurrenceFilter filter;
        if (query.trigger && query.lastTrigger != EnterTrigger) {
            filter = {TOccurrenceFilter::BeforeChar, AnsiCodePage().Upper(query.lastTrigger)};
        }
        for (int row : CandidateRows(query.upper, filter)) {
            if (test(row)) {
                break;
            }
        }
    } else {
        for (int row = 0; row < table_->Count(); ++row) {
            if (test(row)) {
                break;
            }
        }
    }
    return result;
}

THintDecision TTavletMatcher::CheckTyped(const THintQuery& query, TScopeTest& scope,
                                         bool useIndex) {
    if (useIndex) {
        // The hint needs the name, or the name and a suffix letter, at the end.
        for (int row : CandidateRows(query.upper, {TOccurrenceFilter::AtEnd})) {
            THintDecision d = CheckTypedRecord(table_->Get(row), query, scope);
            if (d.kind != THintDecision::GoOn) {
                return d;
            }
        }
    } else {
        for (int row = 0; row < table_->Count(); ++row) {
            THintDecision d = CheckTypedRecord(table_->Get(row), query, scope);
            if (d.kind != THintDecision::GoOn) {
                return d;
            }
        }
    }
    return {};
}

} // namespace tavlets::engine

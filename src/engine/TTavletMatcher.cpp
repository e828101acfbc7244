#include "TTavletMatcher.h"

#include "common/TCodePage.h"

namespace tavlets::engine {

const std::vector<int>& TTavletMatcher::CandidateRows(std::string_view upperText) {
    if (!valid_ || builtGeneration_ != table_->Generation() ||
        index_.CodePage() != &AnsiCodePage()) {
        index_.Build(*table_);
        builtGeneration_ = table_->Generation();
        valid_ = true;
    }
    index_.Candidates(upperText, candidates_);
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
        for (int row : CandidateRows(query.upper)) {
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
        for (int row : CandidateRows(query.upper)) {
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

#include "MatchRecord.h"

#include "common/TCodePage.h"

namespace tavlets::engine {

namespace {

enum class Test { None, Accept, Stop };

// Positions are counted from 0 here; "n" is the start of the tail of d that the
// candidate must equal, as one more than its length before the separating space.
Test TestCandidate(std::string& c, const std::string& d, const TMatchQuery& q) {
    if (!q.suffixMode && !q.solitary) {
        // The name must end where the typing is. Every character starts a
        // lookup, so a tavlet fires as soon as its name is complete; a name
        // that stands further back was no tavlet when it was typed (its file
        // was opened later, its window did not admit it), and erasing its
        // length now would take away other characters.
        return c.size() <= d.size() && d.compare(d.size() - c.size(), c.size(), c) == 0
                   ? Test::Accept
                   : Test::None;
    }
    long n = long(d.size()) - long(c.size());
    if (n > 0 && q.suffixMode && q.solitary) {
        c.insert(c.begin(), ' ');
    }
    if (n <= 0) {
        n = 1;
    }
    if (d.compare(std::size_t(n - 1), std::string::npos, c) == 0) {
        return Test::Accept;
    }
    const std::size_t p = d.find(c);
    if (p == std::string::npos) {
        return Test::None;
    }
    const bool endsAtEnd = p + c.size() == d.size();
    if (q.solitary) {
        if (p > 0 && d[p - 1] == ' ') {
            if (q.lastTrigger == EnterTrigger && !endsAtEnd) {
                return Test::Stop;
            }
            return Test::Accept;
        }
        return Test::Stop;
    }
    // Suffix mode, not solitary: the name may follow other characters.
    return p > 0 && endsAtEnd ? Test::Accept : Test::Stop;
}

} // namespace

TRecordMatch MatchRecord(const TMemRec& rec, const TMatchQuery& q, TScopeTest& scope) {
    TRecordMatch result;
    if (!rec.Enabled) {
        return result;
    }
    const TCodePage& cp = AnsiCodePage();
    const int m = CaseModeOf(rec, q.globalCaseMode);
    const int lastForm = q.suffixMode ? SuffixLetters::CustomForm : -1;
    for (int i = -1; i <= lastForm; ++i) {
        if (i >= 0 && (rec.SuffixMask & SuffixLetters::Mask(i)) == 0) {
            continue;
        }
        std::string c = q.prefix;
        c.append(rec.Name.View());
        if (i >= 0) {
            c.push_back(q.letters.Letter(i, char(rec.CustomSuffix)));
        }
        if (m != 2) {
            c = cp.UpperCase(c);
        }
        if (q.trigger && q.lastTrigger != EnterTrigger) {
            // The trigger is compared like the rest of the candidate: a letter
            // used as a punctuation character fires in either case.
            const char t = char(q.lastTrigger);
            c.push_back(m != 2 ? char(cp.Upper(q.lastTrigger)) : t);
        }
        const std::string& d = m == 2 ? q.orig : q.upper;
        switch (TestCandidate(c, d, q)) {
        case Test::None:
            break;
        case Test::Stop:
            result.kind = TRecordMatch::Stopped;
            return result;
        case Test::Accept:
            if (scope.Admits(rec)) {
                result.kind = TRecordMatch::Accepted;
                // A suffix form counts also where the name follows other
                // characters: its letter is part of what gets erased.
                result.suffixFormUsed = i >= 0;
                result.suffixFormIndex = i;
                result.candidate = std::move(c);
                return result;
            }
            break;
        }
    }
    return result;
}

} // namespace tavlets::engine

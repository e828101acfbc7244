#pragma once
// The hint between suffix keys: whether the typed text ends with a tavlet that
// the next suffix key would fire.

#include "InScope.h"
#include "TCharSet.h"
#include "common/SuffixLetters.h"
#include "common/TMemRec.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavlets::engine {

struct THint {
    std::string name; // the name, with the suffix letter of a Replace-Word form
    std::string text; // the replacement as plain text, with the form's word put in

    friend bool operator==(const THint&, const THint&) = default;
};

struct THintQuery {
    std::string_view text;
    std::string upper; // text in upper case
    int globalCaseMode = 3;
    const TCharSet* invalidChars = nullptr;
    SuffixLetters letters;
};

// What one tavlet says about the text: a hint; "no hint, and look no further";
// or nothing (go on with the next tavlet).
struct THintDecision {
    enum Kind { GoOn, Hint, NoHint };
    Kind kind = GoOn;
    THint hint;
};

THintDecision CheckTypedRecord(const TMemRec& rec, const THintQuery& query, TScopeTest& scope);

// The replacement with every occurrence of word replaced by by, ignoring case
// (plain text). An empty word changes nothing.
std::string ReplaceWordIgnoringCase(std::string_view text, std::string_view word,
                                    std::string_view by);

} // namespace tavlets::engine

#include "CheckTypedRecord.h"

#include "common/RtfReader.h"
#include "common/TCodePage.h"

namespace tavlets::engine {

std::string ReplaceWordIgnoringCase(std::string_view text, std::string_view word,
                                    std::string_view by) {
    if (word.empty()) {
        return std::string(text);
    }
    const TCodePage& cp = AnsiCodePage();
    const std::string upperText = cp.UpperCase(text);
    const std::string upperWord = cp.UpperCase(word);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = upperText.find(upperWord, from)) != std::string::npos;
         from = at + word.size()) {
        out.append(text.substr(from, at - from));
        out.append(by);
    }
    out.append(text.substr(from));
    return out;
}

namespace {

// The replacement as the lists show it: rich text as its plain text.
std::string ListText(const TMemRec& rec) {
    return rec.RichText ? RtfPlainText(rec.Replacement()) : std::string(rec.Replacement());
}

} // namespace

THintDecision CheckTypedRecord(const TMemRec& rec, const THintQuery& q, TScopeTest& scope) {
    THintDecision decision;
    if (!rec.Enabled || !scope.Admits(rec)) {
        return decision;
    }
    const TCodePage& cp = AnsiCodePage();
    const bool exact = rec.UseGlobal ? q.globalCaseMode == 2 : rec.CaseMode == 2;
    const std::string_view text = exact ? q.text : std::string_view(q.upper);
    const std::string name = exact ? rec.Name.Str() : cp.UpperCase(rec.Name.View());

    if (text.ends_with(name)) {
        const std::size_t at = text.size() - name.size();
        if (at == 0 || text[at - 1] == ' ') {
            decision.kind = THintDecision::Hint;
            decision.hint = {rec.Name.Str(), ListText(rec)};
            return decision;
        }
    }
    for (int i = 0; i < SuffixFormCount; ++i) {
        if ((rec.SuffixMask & SuffixLetters::Mask(i)) == 0) {
            continue;
        }
        const char letter = q.letters.Letter(i, char(rec.CustomSuffix));
        std::string form = name;
        form.push_back(exact ? letter : char(cp.Upper(static_cast<unsigned char>(letter))));
        if (!text.ends_with(form)) {
            continue;
        }
        const std::size_t at = text.size() - form.size();
        if (at == 0 || text[at - 1] == ' ' || q.invalidChars->Contains(text[at - 1])) {
            decision.kind = THintDecision::Hint;
            decision.hint.name = rec.Name.Str() + letter;
            decision.hint.text = ReplaceWordIgnoringCase(ListText(rec), rec.BaseWord.View(),
                                                         rec.SuffixText[i].View());
        } else {
            decision.kind = THintDecision::NoHint;
        }
        return decision;
    }
    return decision;
}

} // namespace tavlets::engine

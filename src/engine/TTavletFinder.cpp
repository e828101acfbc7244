#include "TTavletFinder.h"

#include "common/TCodePage.h"

namespace tavlets::engine {

void TTavletFinder::InvalidateAll() {
    for (TTavletMatcher& m : matchers_) {
        m.Invalidate();
    }
}

TFoundTavlet TTavletFinder::FindTavlet(std::string_view text, bool trigger,
                                       std::uint8_t lastTrigger, const TEngineSettings& settings,
                                       TScopeTest& scope) {
    TFoundTavlet found;
    found.query = TMatchQuery::Make(text, trigger, lastTrigger, settings);
    if (!found.query) {
        return found;
    }
    for (int file = 0; file < FileCount(); ++file) {
        TTavletMatcher& matcher = Matcher(file);
        TFileMatch m = matcher.MatchTavlet(*found.query, scope, useIndex_);
        found.stopped = found.stopped || m.stopped;
        if (m.index >= 0) {
            found.file = file;
            found.index = m.index;
            found.rec = &matcher.Table().Get(m.index);
            found.match = std::move(m.match);
            break;
        }
    }
    return found;
}

std::optional<THint> TTavletFinder::CheckTyped(std::string_view text,
                                               const TEngineSettings& settings, TScopeTest& scope) {
    const THintQuery query{.text = text,
                           .upper = AnsiCodePage().UpperCase(text),
                           .globalCaseMode = settings.CaseSensitive,
                           .invalidChars = &settings.InvalidChars,
                           .letters = SuffixLetters(settings.UseJSuffix)};
    for (int file = 0; file < FileCount(); ++file) {
        // A file that refuses the hint ends only its own search.
        THintDecision d = Matcher(file).CheckTyped(query, scope, useIndex_);
        if (d.kind == THintDecision::Hint) {
            return d.hint;
        }
    }
    return std::nullopt;
}

} // namespace tavlets::engine

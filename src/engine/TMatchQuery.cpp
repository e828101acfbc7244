/*
 * Makes the query for one lookup from the typed buffer and the settings, and gives the case rule
 * that applies to a record.
 */
#include "TMatchQuery.h"

#include "common/TCodePage.h"
#include "common/TMemRec.h"

namespace tavlets::engine {

std::optional<TMatchQuery> TMatchQuery::Make(std::string_view text, bool trigger,
                                             std::uint8_t lastTrigger,
                                             const TEngineSettings& settings) {
    // An empty or all-space text can match nothing.
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        return std::nullopt;
    }
    TMatchQuery q{.suffixMode = settings.UseSuffix,
                  .solitary = settings.SolitaryUsage,
                  .prefix = settings.UseSuffix ? std::string() : std::string(settings.PrefixKeys()),
                  .orig = {},
                  .upper = {},
                  .trigger = trigger,
                  .lastTrigger = lastTrigger,
                  .globalCaseMode = settings.CaseSensitive,
                  .noLowercase = settings.NoLowercase,
                  .letters = SuffixLetters(settings.UseJSuffix)};
    // Prefix mode cuts the text back to the last occurrence of the prefix keys: with "//",
    // "a//b//btw" becomes "//btw".
    if (!q.prefix.empty()) {
        const std::size_t at = text.rfind(q.prefix);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        text.remove_prefix(at);
    }
    q.orig = std::string(text);
    q.upper = AnsiCodePage().UpperCase(text);
    return q;
}

int CaseModeOf(const TMemRec& rec, int globalCaseMode) {
    // Values outside 1..3 fall back to 3, so a stored 0 or 7 means ignore case.
    const int m = rec.UseGlobal ? globalCaseMode : int(rec.CaseMode);
    return m >= 1 && m <= 3 ? m : 3;
}

} // namespace tavlets::engine

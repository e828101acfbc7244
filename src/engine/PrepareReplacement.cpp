/*
 * Builds the playback record for a matched tavlet from its memory record. It copies the record's
 * playback options and reads the user's typed text to decide whether, and to which case, the first
 * letter is turned. When a suffix form matched, it puts in the Replace-Word form's word, and then
 * applies the chosen case to the first visible character. The case is judged on the stored
 * replacement but applied to the text after the form's word is put in. Rich texts go through the
 * RTF reader, so their markup is never recased.
 */
#include "PrepareReplacement.h"

#include "CheckTypedRecord.h"
#include "common/RtfReader.h"
#include "common/TCodePage.h"

namespace tavlets::engine {

namespace {

// Only the 52 ASCII letters count: a typed first character outside them, such as a digit or an
// accented code-page letter, leaves the replacement's case alone.
bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

TPreparedTavlet PrepareReplacement(const TMemRec& rec, const TRecordMatch& match,
                                   const TMatchQuery& query, const TEngineSettings& settings) {
    const TCodePage& cp = AnsiCodePage();
    TPreparedTavlet out;
    out.UseClipboard = rec.UseClipboard != 0;
    out.KeyDelay = rec.KeyDelay;
    const std::string_view text = rec.Replacement();
    const bool rich = rec.RichText != 0;
    // A rich text's first letter is its first visible character, not the "{"
    // that opens the document.
    const std::string visible = rich ? RtfPlainText(text) : std::string();
    const std::string_view shown = rich ? std::string_view(visible) : text;

    // The case of the first letter as typed.
    const int m = CaseModeOf(rec, settings.CaseSensitive);
    // A record that follows the global rules takes NoLowercase from the settings; otherwise it
    // uses its own NoLower flag.
    const bool allowLower = rec.UseGlobal ? !settings.NoLowercase : !rec.NoLower;
    if (m == 1 && !shown.empty()) {
        std::string_view c = match.candidate;
        if (c.starts_with(' ')) {
            c.remove_prefix(1);
        }
        // first is the place where the candidate starts in upper, moved on by the prefix length:
        // with prefix "//" and the candidate found at 0, first is 2. A missed find stays npos and
        // fails the range check below.
        const std::size_t at = query.upper.find(c);
        const std::size_t first = at == std::string::npos ? at : at + query.prefix.size();
        if (first < query.orig.size()) {
            const auto f = static_cast<unsigned char>(query.orig[first]);
            out.CaseAdjust = IsAsciiLetter(f);
            // A character counts as upper case when upper-casing leaves it unchanged; CaseAdjust
            // above decides whether this is used at all.
            out.CaseUpper = f == cp.Upper(f);
            const auto t0 = static_cast<unsigned char>(shown[0]);
            // When lowering is off, a lower-case letter typed by the user cannot lower a
            // replacement that starts in upper case: typing 'b' for "Bob" keeps "Bob".
            if (!out.CaseUpper && !allowLower && t0 == cp.Upper(t0)) {
                out.CaseUpper = true;
            }
        }
    }

    out.CurReplacement = std::string(text);
    out.CurRich = rich;
    // suffixFormIndex picks the SuffixText entry that replaces each BaseWord occurrence; a
    // negative index leaves the stored text as it is.
    if (match.suffixFormUsed && match.suffixFormIndex >= 0) {
        const int i = match.suffixFormIndex;
        // In a rich text only the visible words: control words and tables stay.
        out.CurReplacement = out.CurRich
                                 ? RtfReplaceAll(out.CurReplacement, rec.BaseWord.View(),
                                                 rec.SuffixText[i].View(), true)
                                 : ReplaceWordIgnoringCase(out.CurReplacement, rec.BaseWord.View(),
                                                           rec.SuffixText[i].View());
    }
    if (out.CaseAdjust) {
        auto adjust = [&](unsigned char f) {
            return std::string(1, char(out.CaseUpper ? cp.Upper(f) : cp.Lower(f)));
        };
        if (rich) {
            // Text() is the plain visible text. Splice maps an edit of its first character back
            // into the RTF source, and it is skipped when the case already matches.
            const RtfReader doc(out.CurReplacement);
            if (!doc.Text().empty()) {
                const TTextEdit edit{0, 1, adjust(static_cast<unsigned char>(doc.Text()[0]))};
                if (edit.Text[0] != doc.Text()[0]) {
                    out.CurReplacement = doc.Splice(std::span(&edit, 1));
                }
            }
        } else if (!out.CurReplacement.empty()) {
            // Plain text: only the first byte is recased, in the ANSI code page.
            out.CurReplacement[0] = adjust(static_cast<unsigned char>(out.CurReplacement[0]))[0];
        }
    }
    return out;
}

} // namespace tavlets::engine

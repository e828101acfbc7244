/*
 * Builds and applies edit lists. ReplaceAllEdits records each occurrence of a search text, and
 * ApplyTextEdits rebuilds the text in one pass, copying the unchanged stretch before each edit and
 * then the edit's text.
 */
#include "TextEdit.h"

#include "TCodePage.h"

namespace tavlets {

std::string ApplyTextEdits(std::string_view text, std::span<const TTextEdit> edits) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (const TTextEdit& edit : edits) {
        // Skips an edit that starts before the end of the last applied one, starts past the end,
        // or runs past the end. The length test subtracts rather than adds Pos + Len, and it runs
        // only once Pos is known to be in range.
        if (edit.Pos < copied || edit.Pos > text.size() || edit.Len > text.size() - edit.Pos) {
            continue;
        }
        out.append(text.substr(copied, edit.Pos - copied));
        out.append(edit.Text);
        copied = edit.Pos + edit.Len;
    }
    // The tail after the last applied edit; all of text when no edit applied.
    out.append(text.substr(copied));
    return out;
}

std::vector<TTextEdit> ReplaceAllEdits(std::string_view text, std::string_view find,
                                       std::string_view replacement, bool ignoreCase) {
    std::vector<TTextEdit> edits;
    if (find.empty()) {
        return edits;
    }
    std::string foldedText;
    std::string foldedFind;
    if (ignoreCase) {
        foldedText = AnsiCodePage().UpperCase(text);
        foldedFind = AnsiCodePage().UpperCase(find);
        text = foldedText;
        find = foldedFind;
    }
    std::size_t pos = text.find(find);
    while (pos != std::string_view::npos) {
        edits.push_back({pos, find.size(), std::string(replacement)});
        // The search resumes after the whole match, so matches never overlap: "aaa" with find "aa"
        // gives one edit, at 0.
        pos = text.find(find, pos + find.size());
    }
    return edits;
}

} // namespace tavlets

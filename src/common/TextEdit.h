#pragma once
// A change to a text: the bytes [Pos, Pos + Len) replaced by Text. Lists of
// edits are sorted by position and do not overlap; the same list can be applied
// to a plain text directly or to the visible text of a rich-text document
// (RtfReader::Splice).

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavlets {

struct TTextEdit {
    std::size_t Pos = 0;
    std::size_t Len = 0;
    std::string Text;

    friend bool operator==(const TTextEdit&, const TTextEdit&) = default;
};

// text with every edit carried out. Edits that overlap an earlier one or reach
// past the end of text are left out.
std::string ApplyTextEdits(std::string_view text, std::span<const TTextEdit> edits);

// One edit for every occurrence of find in text, searched from the start and
// continuing after each find, each replacing the found bytes by replacement.
// ignoreCase compares through the ANSI code page's upper case. An empty find
// gives no edits.
std::vector<TTextEdit> ReplaceAllEdits(std::string_view text, std::string_view find,
                                       std::string_view replacement, bool ignoreCase);

} // namespace tavlets

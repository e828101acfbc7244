#pragma once
// Reads a rich-text (RTF) document as a Windows rich-text control writes it and
// knows which of its bytes are visible text. Changes are made by splicing the
// source: the bytes behind the changed characters are replaced, every other
// byte (fonts, colours, styles, paragraph formatting) stays as it was.
//
// Visible text is in the ANSI code page: \'xx gives the byte xx, \uN the code
// page's byte for N (or '?' when the code page has none; the \ucN fallback that
// follows is skipped), \par, \sect, \page, \line and \row give "\r\n", \tab and
// \cell a tab, and the typographic symbols (\emdash, \lquote, \~ ...) their
// characters. Font, colour and style tables, the document information, pictures,
// objects, headers, footers, list numbering texts, field instructions and every
// \* destination are not visible. Text after the document's closing brace is
// ignored. A source that does not begin with "{\rtf" is plain text: every byte
// is visible and stands for itself.
//
// Damaged documents (unbalanced braces, cut-off escapes, huge numbers) are read
// as far as they make sense; reading never fails.

#include "TextEdit.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavlets {

class RtfReader {
public:
    explicit RtfReader(std::string source);

    // Whether the source is an RTF document (begins with "{\rtf").
    bool IsRtf() const { return isRtf_; }
    const std::string& Source() const { return source_; }
    // The visible text.
    const std::string& Text() const { return text_; }

    struct Span {
        std::size_t Begin = 0;
        std::size_t End = 0;
        friend bool operator==(const Span&, const Span&) = default;
    };
    // The source bytes behind byte textIndex of Text(): the escape, control word
    // or text byte that produced it. Both bytes of a "\r\n" from one \par share
    // the span of the \par.
    Span SourceOf(std::size_t textIndex) const;

    // The source with edits (positions in Text()) carried out. The characters an
    // edit covers are removed from the source and its text is written where the
    // first of them stood, so it takes that character's formatting; control words
    // and groups between the covered characters stay. A tab in an edit's text is
    // written as \tab, a line break as \par, other bytes escaped as needed. An
    // edit that touches a character an earlier edit touched is left out. For a
    // plain-text source this is ApplyTextEdits.
    std::string Splice(std::span<const TTextEdit> edits) const;

private:
    // One visible character (1 or 2 bytes of Text()) and the source bytes behind it.
    struct Unit {
        std::size_t SrcBegin;
        std::size_t SrcEnd;
        std::size_t TextBegin;
    };
    friend class RtfParser;

    std::size_t UnitOfText(std::size_t textIndex) const;
    std::string Encode(std::string_view text) const;
    // Whether a control word without a space after it ends at srcPos: text
    // written there must be kept apart from the word.
    bool EndsBareWord(std::size_t srcPos) const;

    std::string source_;
    bool isRtf_ = false;
    std::string text_;
    std::vector<Unit> units_;
    std::vector<std::size_t> bareWordEnds_; // ascending
};

// Destinations whose group holds no visible text even without the \* mark
// (font and colour tables included).
bool IsHiddenDestination(std::string_view name);

// The visible text of a rich-text document.
std::string RtfPlainText(std::string_view rtf);

// rtf with every visible occurrence of find replaced by replacement (searched
// from the start and continuing after each replacement; ignoreCase through the
// ANSI code page), keeping all formatting.
std::string RtfReplaceAll(std::string_view rtf, std::string_view find, std::string_view replacement,
                          bool ignoreCase);

} // namespace tavlets

#pragma once
// Reading a rich-text (RTF) document, as stored in tavlet files and as word
// processors write it, into a QTextDocument.
//
// Kept: the text (bytes in the ANSI code page, \'xx escapes, \uN with its
// \ucN fallback, surrogate pairs, the typographic symbols), paragraphs (\par,
// \sect, \page, \row; \line as a line break inside the paragraph), tabs,
// font name, size, bold, italic, underline, strikeout, superscript/subscript,
// text and highlight colours, paragraph alignment, indents, spacing and tab
// stops. Style sheets, document information, pictures, objects, headers,
// footers, list numbering texts, field instructions and every \* destination
// are left out. The final \par of a document stands for the last paragraph's
// end and adds no empty paragraph.
//
// Damaged documents (unbalanced braces, cut-off escapes, huge numbers) are read
// as far as they make sense; reading never fails on them.

#include <string_view>

class QTextDocument;

namespace tavlets::ui {

// Whether text is an RTF document (begins with "{\rtf").
bool IsRtfText(std::string_view text);

// Replaces doc's content with the document rtf. False, leaving doc alone, when
// rtf is not an RTF document.
bool RtfToDocument(std::string_view rtf, QTextDocument& doc);

} // namespace tavlets::ui

#pragma once
// Writing a QTextDocument as an RTF document the way a Windows rich-text control
// does: a header with the code page, a font table and a colour table, then the
// paragraphs with their formatting as control words, each ended by \par.
//
// The text is in the ANSI code page (\'xx above 127); characters the code page
// lacks are written as \uN with a '?' fallback. Tabs are \tab, line breaks
// inside a paragraph \line. The last paragraph gets no \par of its own unless
// it is empty, so that reading the document back gives the same paragraphs.

#include <string>

class QTextDocument;

namespace tavlets::ui {

std::string DocumentToRtf(const QTextDocument& doc);

} // namespace tavlets::ui

// Feeds arbitrary bytes to the RTF reader and splices edits into them: reading
// and splicing must never fail, every visible character must point at source
// bytes inside the document, and a splice without edits gives the source back.

#include "common/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    const tavlets::RtfReader reader(source);
    const std::string& text = reader.Text();

    std::size_t lastBegin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const tavlets::RtfReader::Span span = reader.SourceOf(i);
        if (span.Begin >= span.End || span.End > source.size() || span.Begin < lastBegin) {
            std::abort();
        }
        lastBegin = span.Begin;
    }
    if (reader.Splice({}) != source) {
        std::abort();
    }

    // Edits chosen from the input itself: every third visible character
    // replaced by text that needs escaping, and one insertion at the end.
    std::vector<tavlets::TTextEdit> edits;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        edits.push_back({i, 1, i % 2 ? "{\\}\t\r\n\xE9" : ""});
    }
    edits.push_back({text.size(), 0, "end"});
    const tavlets::RtfReader spliced(reader.Splice(edits));
    (void)spliced.Text();

    (void)tavlets::RtfReplaceAll(source, "<TAB>", "\t", false);
    return 0;
}

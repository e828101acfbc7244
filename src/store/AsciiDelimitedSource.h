#pragma once
// An ASCII-delimited file: one tavlet per line, a name and a replacement text
// each in double quotes, separated by a comma. A double quote closes a field
// only at the end of the line or before a comma (spaces between allowed); any
// other double quote belongs to the field. There is no escape.

#include "ImportSource.h"
#include "SourceStream.h"
#include "TextLineReader.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavlets::store {

// Reads one line; the reason it breaks the format, or nothing.
std::optional<std::string> ParseAsciiLine(std::string_view line, std::string& name,
                                          std::string& text);

class AsciiDelimitedSource : public ImportSource {
public:
    AsciiDelimitedSource(platform::FileSystem& files, const std::string& path)
        : stream_(files, path), lines_(stream_) {}
    bool Next(ImportItem& item) override;

private:
    SourceStream stream_;
    TextLineReader lines_;
    std::string line_;
};

// Blank after trimming: nothing but spaces and control characters.
bool IsBlankLine(std::string_view line);

} // namespace tavlets::store

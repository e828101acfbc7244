#pragma once
// A CSV file: one tavlet per line, the name and the replacement text as its
// first two comma-separated fields (more are ignored). A field that begins
// with a double quote runs to the next single double quote, two in a row
// standing for one. There are no formatting errors.

#include "ImportSource.h"
#include "SourceStream.h"
#include "TextLineReader.h"

#include <string>
#include <string_view>

namespace tavlets::store {

// The first two fields of a line; a missing second field gives an empty text.
void ParseCsvLine(std::string_view line, std::string& name, std::string& text);

class CsvSource : public ImportSource {
public:
    CsvSource(platform::FileSystem& files, const std::string& path)
        : stream_(files, path), lines_(stream_) {}
    bool Next(ImportItem& item) override;

private:
    SourceStream stream_;
    TextLineReader lines_;
    std::string line_;
};

} // namespace tavlets::store

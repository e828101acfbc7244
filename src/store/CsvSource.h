#pragma once
// A CSV file: one tavlet per record, the name and the replacement text as its
// first two comma-separated fields (more are ignored). A record is a line,
// unless a field that begins with a double quote holds line breaks: such a
// field runs to the next single double quote, two in a row standing for one,
// and its line breaks are kept as CR LF. There are no formatting errors.

#include "ImportSource.h"
#include "SourceStream.h"
#include "TextLineReader.h"

#include <string>
#include <string_view>

namespace tavlets::store {

// The first two fields of a line; a missing second field gives an empty text.
// True when the line ends inside a quoted field (the record goes on).
bool ParseCsvLine(std::string_view line, std::string& name, std::string& text);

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

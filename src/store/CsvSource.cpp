#include "CsvSource.h"

#include "AsciiDelimitedSource.h"

namespace tavlets::store {

namespace {

// One field from pos, which moves past it and its comma. open: set when the
// field is quoted and the line ends before its closing quote.
std::string ReadCsvField(std::string_view line, std::size_t& pos, bool& open) {
    if (pos < line.size() && line[pos] == '"') {
        std::string out;
        std::size_t i = pos + 1;
        open = true;
        while (i < line.size()) {
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    out += '"';
                    i += 2;
                    continue;
                }
                ++i;
                open = false;
                break;
            }
            out += line[i++];
        }
        if (i < line.size() && line[i] == ',') {
            ++i;
        }
        if (!out.empty()) {
            pos = i;
            return out;
        }
        // An empty quoted field is read again as a plain one.
        open = false;
    }
    const std::size_t comma = line.find(',', pos);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    std::string out(line.substr(pos, end - pos));
    pos = comma == std::string_view::npos ? line.size() : comma + 1;
    return out;
}

} // namespace

bool ParseCsvLine(std::string_view line, std::string& name, std::string& text) {
    std::size_t pos = 0;
    bool open = false;
    name = ReadCsvField(line, pos, open);
    if (open) {
        text.clear();
        return true;
    }
    text = pos < line.size() ? ReadCsvField(line, pos, open) : std::string();
    return open;
}

bool CsvSource::Next(ImportItem& item) {
    while (lines_.NextLine(line_)) {
        if (IsBlankLine(line_)) {
            continue;
        }
        std::string name;
        item = ImportItem();
        item.Line = lines_.LineNumber();
        // A quoted field goes on over line breaks (a text of several lines,
        // as spreadsheets write it) until its closing quote.
        std::string more;
        while (ParseCsvLine(line_, name, item.Text) && lines_.NextLine(more)) {
            line_ += "\r\n";
            line_ += more;
        }
        item.Head.Name.Assign(name);
        return true;
    }
    return false;
}

} // namespace tavlets::store

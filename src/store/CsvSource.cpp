#include "CsvSource.h"

#include "AsciiDelimitedSource.h"

namespace tavlets::store {

namespace {

// One field from pos, which moves past it and its comma.
std::string ReadCsvField(std::string_view line, std::size_t& pos) {
    if (pos < line.size() && line[pos] == '"') {
        std::string out;
        std::size_t i = pos + 1;
        while (i < line.size()) {
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    out += '"';
                    i += 2;
                    continue;
                }
                ++i;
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
    }
    const std::size_t comma = line.find(',', pos);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    std::string out(line.substr(pos, end - pos));
    pos = comma == std::string_view::npos ? line.size() : comma + 1;
    return out;
}

} // namespace

void ParseCsvLine(std::string_view line, std::string& name, std::string& text) {
    std::size_t pos = 0;
    name = ReadCsvField(line, pos);
    text = pos < line.size() ? ReadCsvField(line, pos) : std::string();
}

bool CsvSource::Next(ImportItem& item) {
    while (lines_.NextLine(line_)) {
        if (IsBlankLine(line_)) {
            continue;
        }
        std::string name;
        item = ImportItem();
        ParseCsvLine(line_, name, item.Text);
        item.Head.Name.Assign(name);
        item.Line = lines_.LineNumber();
        return true;
    }
    return false;
}

} // namespace tavlets::store

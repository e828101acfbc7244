#include "AsciiDelimitedSource.h"

#include "ImportFormatError.h"

namespace tavlets::store {

namespace {

bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsTrimmed(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsTrimmed(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

enum class FieldEnd { Comma, LineEnd, Open };

// The field from pos to its closing quote; pos moves past the quote, the
// spaces and the comma.
FieldEnd ReadField(std::string_view line, std::size_t& pos, std::string& out) {
    for (std::size_t i = pos; i < line.size(); ++i) {
        if (line[i] != '"') {
            continue;
        }
        if (i + 1 == line.size()) {
            out.assign(line.substr(pos, i - pos));
            pos = line.size();
            return FieldEnd::LineEnd;
        }
        std::size_t j = i + 1;
        while (j < line.size() && line[j] == ' ') {
            ++j;
        }
        if (j < line.size() && line[j] == ',') {
            out.assign(line.substr(pos, i - pos));
            pos = j + 1;
            return FieldEnd::Comma;
        }
    }
    return FieldEnd::Open;
}

} // namespace

bool IsBlankLine(std::string_view line) {
    return Trim(line).empty();
}

std::optional<std::string> ParseAsciiLine(std::string_view line, std::string& name,
                                          std::string& text) {
    name.clear();
    text.clear();
    // Spaces after the last quote are not seen: a line is read trimmed.
    line = Trim(line);
    const std::size_t first = line.find('"');
    if (first == std::string_view::npos) {
        return "the line holds no double quote";
    }
    std::size_t pos = first + 1;
    switch (ReadField(line, pos, name)) {
    case FieldEnd::Open:
        return "the name is not closed by a double quote before a comma";
    case FieldEnd::LineEnd:
        return "the line ends after the name; the replacement text is missing";
    case FieldEnd::Comma:
        break;
    }
    const std::size_t second = line.find('"', pos);
    if (second == std::string_view::npos) {
        return "the replacement text does not begin with a double quote";
    }
    pos = second + 1;
    if (ReadField(line, pos, text) == FieldEnd::Open) {
        return "the replacement text is not closed by a double quote";
    }
    return std::nullopt;
}

bool AsciiDelimitedSource::Next(ImportItem& item) {
    while (lines_.NextLine(line_)) {
        if (IsBlankLine(line_)) {
            continue;
        }
        std::string name;
        item = ImportItem();
        if (const auto fault = ParseAsciiLine(line_, name, item.Text)) {
            throw ImportFormatError("line " + std::to_string(lines_.LineNumber()), *fault);
        }
        item.Head.Name.Assign(name);
        item.Line = lines_.LineNumber();
        return true;
    }
    return false;
}

} // namespace tavlets::store

#pragma once
// A source file that does not follow its format: where (a line, or an entry
// of a binary file) and what is wrong there.

#include <stdexcept>
#include <string>

namespace tavlets::store {

class ImportFormatError : public std::runtime_error {
public:
    // where: "line 12", "entry 3 (byte 58)".
    ImportFormatError(std::string where, const std::string& what)
        : std::runtime_error(what), where_(std::move(where)) {}
    const std::string& Where() const { return where_; }
    // "Line 12: the name is not closed by a double quote."
    std::string Describe() const {
        std::string text = where_ + ": " + what();
        if (!text.empty()) {
            text[0] = char(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 'a' + 'A' : text[0]);
        }
        return text;
    }

private:
    std::string where_;
};

} // namespace tavlets::store

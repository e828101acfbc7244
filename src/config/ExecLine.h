#pragma once
// The "Exec" value of a desktop entry: a program and its arguments, each
// quoted by the rules of the desktop entry specification, so that whatever
// starts the entry hands the program exactly these arguments, with no shell
// in between. Field codes ("%f") are written and read as they stand; a
// literal "%" is "%%".
//
// The values here are before the key file's own escapes (KeyFile::Escape).

#include <optional>
#include <string>
#include <vector>

namespace tavlets::config {

// One argument as it goes into an Exec value: as it is when it holds no
// reserved character, else inside double quotes with '"', '`', '$' and '\'
// escaped by a backslash. A field code passes as it is.
std::string QuoteExecArgument(const std::string& argument);
std::string ExecLine(const std::vector<std::string>& arguments);
// The arguments of an Exec value, quotes and "%%" undone; nothing for a
// value with an open quote or an empty one.
std::optional<std::vector<std::string>> SplitExecLine(const std::string& exec);

// Parameters as the user types them on one line: separated by blanks, with
// double quotes keeping blanks inside one parameter (the quotes are removed).
std::vector<std::string> SplitTypedParameters(const std::string& typed);

} // namespace tavlets::config

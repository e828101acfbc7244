// Quoting and splitting of Exec values and of typed parameters.

#include "ExecLine.h"

#include <cstring>

namespace tavlets::config {

namespace {

// A field code is exactly two characters, '%' followed by one of the listed letters. "%x" is not
// one and is written as "%%x".
bool IsFieldCode(const std::string& argument) {
    return argument.size() == 2 && argument[0] == '%' &&
           std::strchr("fFuUick", argument[1]) != nullptr;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

std::string QuoteExecArgument(const std::string& argument) {
    if (IsFieldCode(argument)) {
        return argument;
    }
    // strchr also matches the terminating NUL, which is why the check below excludes '\0'. Without
    // that, NUL bytes would force quoting.
    static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument is always quoted, giving "\"\"", so it survives splitting as an empty
    // argument.
    bool quote = argument.empty();
    std::string body;
    for (char c : argument) {
        if (c != '\0' && std::strchr(kReserved, c) != nullptr) {
            quote = true;
        }
        // Backslash escapes are only valid inside quotes, so body is used only when quoting. The
        // unquoted result is rebuilt from the raw argument with just "%" doubled: a%b gives a%%b,
        // and "a b$" gives "\"a b\\$\"".
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            body += '\\';
        }
        body += c == '%' ? std::string("%%") : std::string(1, c);
    }
    if (!quote) {
        std::string plain;
        for (char c : argument) {
            plain += c == '%' ? std::string("%%") : std::string(1, c);
        }
        return plain;
    }
    return "\"" + body + "\"";
}

std::string ExecLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) {
            line += ' ';
        }
        line += QuoteExecArgument(argument);
    }
    return line;
}

// Inside quotes, a backslash takes the next character literally, '"' closes the quote and "%%"
// becomes '%'. Outside quotes, blanks end an argument, and a quote opens quoting within the same
// argument.
std::optional<std::vector<std::string>> SplitExecLine(const std::string& exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
                current += '%';
                ++i;
            } else {
                current += c;
            }
            continue;
        }
        if (IsBlank(c)) {
            if (inArgument) {
                arguments.push_back(current);
                current.clear();
                inArgument = false;
            }
            continue;
        }
        inArgument = true;
        // inArgument is set before the quote is handled, so "\"\"" yields one empty argument.
        if (c == '"') {
            quoted = true;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            current += '%';
            ++i;
        } else {
            current += c;
        }
    }
    // An unclosed quote makes the whole value invalid.
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    // An empty or blank-only value gives nothing rather than an empty list.
    if (arguments.empty()) {
        return std::nullopt;
    }
    return arguments;
}

// There are no escapes: each '"' toggles quoting and is dropped. a"b c"d gives the single
// parameter "ab cd", "\"\"" gives an empty parameter, and an unclosed quote runs to the end.
std::vector<std::string> SplitTypedParameters(const std::string& typed) {
    std::vector<std::string> parameters;
    std::string current;
    bool inParameter = false;
    bool quoted = false;
    for (char c : typed) {
        if (c == '"') {
            quoted = !quoted;
            inParameter = true;
        } else if (!quoted && IsBlank(c)) {
            if (inParameter) {
                parameters.push_back(current);
                current.clear();
                inParameter = false;
            }
        } else {
            current += c;
            inParameter = true;
        }
    }
    if (inParameter) {
        parameters.push_back(current);
    }
    return parameters;
}

} // namespace tavlets::config

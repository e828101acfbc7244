#pragma once
// The lines of a registry editor file (.reg): value lines, quoting, hex data.

#include "RegHive.h"

#include <optional>
#include <string>

namespace tavlets::config::regtext {

// A line as the hive holds it: UTF-8 converted to the ANSI code page; a line
// that is not valid UTF-8 is taken as ANSI bytes as it stands.
std::string DecodeLine(const std::string& raw);
// "HKEY_CURRENT_USER" also answers to "HKCU", "HKEY_LOCAL_MACHINE" to "HKLM".
bool SameRoot(const std::string& root, const std::string& rootName);
// A hex value line that goes on in the next line (it ends with a backslash).
bool IsContinued(const std::string& line);
// Parses `"name"=data` or `@=data`; value is nothing for `=-` (delete).
// On failure error says what is wrong.
bool ParseValueLine(const std::string& line, std::string& name, std::optional<RegValue>& value,
                    std::string& error);
// Registry string data as stored (UTF-16LE, up to the first NUL) in the ANSI
// code page; characters it lacks become '?'.
std::string Utf16ToAnsi(const std::string& bytes);
// One value as a line (UTF-8, ending with "\n"); long hex data is continued.
std::string FormatValueLine(const std::string& name, const RegValue& value);

} // namespace tavlets::config::regtext

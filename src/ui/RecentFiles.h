#pragma once
// The recently used file list: a fixed number of entries ("Max MRU"), the
// newest first; blank entries are unused places.

#include <string>
#include <vector>

namespace tavlets::ui {

// Puts the path at the top. A path already in the list (ignoring case) moves
// up from its place; a new one pushes every entry down and the last falls off.
// Blank paths and a list without places are left alone.
void AddToMru(std::vector<std::string>& list, const std::string& path);

// The entries the Reopen menu lists: the non-blank ones, in order.
std::vector<std::string> ReopenEntries(const std::vector<std::string>& list);

} // namespace tavlets::ui

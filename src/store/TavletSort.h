#pragma once
// Sorting the rows of a data file by one of the list's columns.

#include "common/SuffixLetters.h"
#include "common/TMemRecArray.h"

#include <random>
#include <string>

namespace tavlets::store {

// List columns the rows can be sorted by.
enum TavletColumn {
    colName = 0,
    colText = 1,
    colId = 2,
    colModified = 3,
    colScope = 4,
    colNotes = 5,
    colSuffixes = 6,
};

// The suffix keys of a row as the list writes them: "b,s,x".
std::string SuffixKeysText(const TMemRec& row, const SuffixLetters& letters);

// Sorts in place. With 5 or more rows they are first shuffled; then a
// quicksort with the last element of each range as pivot orders them, text
// columns compared in upper case, a descending sort negating every comparison.
void SortRows(TMemRecArray& rows, int column, bool ascending, std::mt19937& random,
              const SuffixLetters& letters);

} // namespace tavlets::store

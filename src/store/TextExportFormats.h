#pragma once
// The two text forms the tavlets of a file leave the program in, built from
// the file's rows in their order: tagged text, which the tagged text import
// reads back, and a readable listing. Both have CR LF line ends.

#include "common/SuffixLetters.h"
#include "common/TMemRecArray.h"

#include <string>

namespace tavlets::store {

// Per tavlet the line "<ITEM NAME>" + name; when it has suffix keys the line
// "<REPLACE>" + base word and a line "<SUFFIX>" + letter + ":" + word per key;
// then the text exactly as stored. A CR LF separates the items; none follows
// the last.
std::string TaggedText(const TMemRecArray& rows, const SuffixLetters& letters);

// Per tavlet "Tavlet: " + name, a line per suffix key ("Suffix b: Replace
// base with word"), "Replacement Text: " + the text (up to a NUL byte), and
// an empty line.
std::string TavletListing(const TMemRecArray& rows, const SuffixLetters& letters);

} // namespace tavlets::store

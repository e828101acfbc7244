#pragma once
// The words of a replacement text that a spell check looks at: runs of
// letters (with apostrophes inside them), in UTF-8. The command language's
// tags (<TAB>, <DT:dddd>, <WAIT FOR KEY PRESS ...>) and words holding digits
// are passed over, so they are never reported.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavlets::spell {

struct WordSpan {
    std::size_t offset = 0; // in bytes
    std::size_t length = 0;
};

std::vector<WordSpan> WordsToCheck(std::string_view utf8);

} // namespace tavlets::spell

#pragma once
// What the editor's spell check asks of a spelling engine: whether a word is
// right, and what it might have been meant as. Words are UTF-8.

#include <string>
#include <vector>

namespace tavlets::spell {

class Speller {
public:
    virtual ~Speller() = default;
    virtual bool Knows(const std::string& word) = 0;
    // Most likely first; empty when the engine has none.
    virtual std::vector<std::string> Suggest(const std::string& word) = 0;
    // Accepted from now on in this session (the user's Ignore All, or a word
    // just added to the include list).
    virtual void Accept(const std::string& word) = 0;
};

} // namespace tavlets::spell

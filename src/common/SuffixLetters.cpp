/*
 * Looks up the letter that completes a suffix form: forms 0 to 10 read letters_, form 11 returns
 * the caller's custom suffix, and other forms throw.
 */
#include "SuffixLetters.h"

#include <stdexcept>

namespace tavlets {

SuffixLetters::SuffixLetters(bool useJSuffix)
    : letters_{'b', 'c', 'd', 'f', 'g', 'i', 'l', 'm', 'r', 's', 'v'} {
    if (useJSuffix) {
        letters_[IjForm] = 'j';
    }
}

char SuffixLetters::Letter(int form, char customSuffix) const {
    if (form == CustomForm) {
        return customSuffix;
    }
    if (form < 0 || form > CustomForm) {
        throw std::out_of_range("suffix form out of range");
    }
    return letters_[std::size_t(form)];
}

} // namespace tavlets

#pragma once
// The data and rules of "Replace Word": the word to replace, one text per
// suffix form (b, c, d, f, g, i/j, l, m, r, s, v, custom), which forms are on,
// the custom suffix, the buttons that fill a form's text from the word, and
// OK's checks. Texts are in the ANSI code page, as the tavlet head keeps them.

#include "TDialogCheck.h"
#include "common/SuffixLetters.h"
#include "common/TTavletHead.h"

#include <array>
#include <string>
#include <vector>

namespace tavlets::ui {

inline constexpr std::size_t kSuffixTextMax = 25;
inline constexpr int kStandardForms = SuffixFormCount - 1; // b .. v

// One fill button of a row: its caption and how it makes the text from the
// word W: W + ending, W + its last character + ending, or W without its last
// character + ending.
struct TSuffixButton {
    enum Kind { Append, DoubleLast, DropLast };
    const char* caption;
    Kind kind;
    const char* ending;
};

// The buttons of form 0..10, in order.
const std::vector<TSuffixButton>& SuffixButtons(int form);
// The text a button puts in its row's box, cut to 25 characters.
std::string SuffixFill(const std::string& word, const TSuffixButton& button);
// Whether c may be the custom suffix: not a standard suffix letter, in either case.
bool CustomSuffixAllowed(char c, const SuffixLetters& letters);
// A row's check box: the tavlet's name and the form's letter.
std::string SuffixCaption(const std::string& tavletName, int form, const SuffixLetters& letters);

struct TReplaceWordForm {
    std::string word;
    std::array<std::string, SuffixFormCount> texts; // form 11: the custom text
    std::array<bool, SuffixFormCount> ticked{};
    std::string customSuffix; // empty or one character

    static TReplaceWordForm FromHead(const TTavletHead& head);
    // OK's check; the field of a refusal is the form whose box gets the focus
    // (-1: the word; 11 with kCustomSuffixBox: the custom suffix).
    TDialogCheck<std::string> Check() const;
    // Writes the fields into the head (all twelve texts, ticked or not; the
    // custom suffix only when there is one).
    void ToHead(TTavletHead& head) const;
};

inline constexpr int kWordBox = -1;
inline constexpr int kCustomSuffixBox = 100;

} // namespace tavlets::ui

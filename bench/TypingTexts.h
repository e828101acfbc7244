#pragma once
// What the typing benchmarks type and with which settings, and how a text that
// arrived is set against the one wanted.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavlets::bench {

// Monotonic nanoseconds.
std::int64_t MonotonicNs();

// The replacement of 'twenty' and 'sig'.
inline const std::string Twenty = "Kind regards, Ann X.";

// 2,000 characters as they arrive: five lines of 399 characters and a line
// break each.
std::string LongText();
// The same as stored in a tavlet: line breaks as CR LF.
std::string Stored(const std::string& text);
// 1,000 characters of prose in which no tavlet fires (the prefix never comes,
// and no word is a tavlet's name).
std::string Prose1000();

// The settings a benchmark runs with, besides "Text Method" 0.
using Settings = std::vector<std::pair<std::string, std::string>>;
inline const Settings DefaultDelays = {};
inline const Settings NoDelays = {{"Before Backspace Delay", "0"},
                                  {"Between Backspace Delay", "0"},
                                  {"After Backspace Delay", "0"},
                                  {"Text Delay", "0"}};

// As a user of suffix mode sets it up to type fast: the completing space
// typed again after the text, every delay 0.
inline const Settings SuffixNoDelays = {{"Use Suffix", "1"},
                                        {"Retype", "1"},
                                        {"Before Backspace Delay", "0"},
                                        {"Between Backspace Delay", "0"},
                                        {"After Backspace Delay", "0"},
                                        {"Text Delay", "0"}};

// The waits, in microseconds, that the default delays prescribe for a
// keyboard playback with "Text Method" 0 that erases n keys: Before
// Backspace Delay, then Text Delay (the backspace held) and Between Backspace
// Delay for each backspace, then After Backspace Delay; the text itself has
// no waits.
constexpr double PrescribedWaitsUs(int n) {
    return 300 + n * (300 + 300) + 300;
}

// Characters of want missing from got or out of order: the edit distance of
// a plain longest-common-subsequence comparison, counted on want's side.
std::int64_t LostOrReordered(const std::string& want, const std::string& got);
// Where got first differs from want, with a few characters of each from there.
std::string FirstDifference(const std::string& want, const std::string& got);

} // namespace tavlets::bench

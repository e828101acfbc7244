/*
 * Provides the benchmarks' clock, the texts they type, and two ways to compare arrived text with
 * the wanted text.
 */
#include "TypingTexts.h"

#include <algorithm>
#include <ctime>

namespace tavlets::bench {

std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Converts seconds to nanoseconds and adds the remainder.
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string LongText() {
    const std::string words = "The quick brown fox jumps over the lazy dog; 0123456789 ";
    std::string text;
    for (int line = 0; line < 5; ++line) {
        // The words are 56 characters long and restart on every line, so all five lines are the
        // same; 5 * (399 + 1) = 2,000.
        for (std::size_t i = 0; i < 399; ++i) {
            text += words[i % words.size()];
        }
        text += '\n';
    }
    return text;
}

std::string Stored(const std::string& text) {
    std::string stored;
    for (char c : text) {
        // Each LF becomes CR LF, so the long text's stored form has 2,005 characters.
        stored += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return stored;
}

std::string Prose1000() {
    const std::string words = "the quick brown fox jumps over the lazy dog and runs on ";
    std::string text;
    while (text.size() < 1000) {
        text += words;
    }
    // Trimmed to exactly 1,000, even if that cuts a word.
    text.resize(1000);
    return text;
}

std::int64_t LostOrReordered(const std::string& want, const std::string& got) {
    // Keeps only two rows of the longest-common-subsequence table; after each swap, prev holds the
    // latest row. For example, want "abc" and got "acb" share 2, giving 1.
    std::vector<int> prev(got.size() + 1, 0), cur(got.size() + 1, 0);
    for (std::size_t i = 1; i <= want.size(); ++i) {
        for (std::size_t j = 1; j <= got.size(); ++j) {
            cur[j] = want[i - 1] == got[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
        }
        std::swap(prev, cur);
    }
    return std::int64_t(want.size()) - prev[got.size()];
}

std::string FirstDifference(const std::string& want, const std::string& got) {
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) {
        ++at;
    }
    // min keeps got's substr in range when got is shorter than the matched prefix.
    return "from character " + std::to_string(at) + " on, wanted '" + want.substr(at, 20) +
           "', got '" + got.substr(std::min(at, got.size()), 20) + "' (" +
           std::to_string(got.size()) + " characters of " + std::to_string(want.size()) + ")";
}

} // namespace tavlets::bench

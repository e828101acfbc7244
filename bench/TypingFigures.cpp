/*
 * Holds the figures that the benchmarks fill in: samples by name, resident memory by tavlet count,
 * and counters for late ends and consecutive expansions. PrintSummary turns these into medians,
 * ranges and ratios. A ratio line appears only when both named series exist. Per-pair ratios also
 * need series of equal length, because run i of one series is paired with run i of the other.
 * Samples and MemoryMb are function-local statics, made on first call. Median and Quantile sort
 * copies, leaving the stored order intact for pairing.
 */
#include "TypingFigures.h"
#include "TypingTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavlets::bench {

std::map<std::string, std::vector<double>>& Samples() {
    static std::map<std::string, std::vector<double>> samples;
    return samples;
}

std::map<std::string, double>& MemoryMb() {
    static std::map<std::string, double> memory;
    return memory;
}

int LateEnds = 0;
// Starts at -1 so that the line of consecutive counts prints only once a benchmark has set it to 0
// or more.
int NotExpandedCount = -1;
int WrongTextCount = 0;
std::int64_t ConsecutiveLost = 0;
std::vector<double> ConsecutiveBlocks;

// For {3, 1, 2} this gives 2, for {4, 1, 3, 2} it gives (2 + 3) / 2 = 2.5, and for an empty list
// it gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    // Nearest rank: q 0.25 of 8 values picks index 2, the third smallest. A q of 1 is clamped to
    // the largest value.
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

void PrintSummary() {
    const auto& all = Samples();
    // With no samples and no memory figures, nothing is printed at all.
    if (all.empty() && MemoryMb().empty()) {
        return;
    }
    std::printf("\nSummary (milliseconds: median [fastest, slowest] of the runs)\n");
    for (const auto& [name, v] : all) {
        std::printf("  %-28s %8.2f [%.2f, %.2f] (%zu runs)\n", name.c_str(), Median(v),
                    *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
                    v.size());
    }
    // The playback and raw typing were taken in pairs, one right after the
    // other.
    const auto raw = all.find("RawXTest2000");
    // Prints two figures: the ratio of the medians, and the median of the per-pair ratios with
    // their range.
    for (const char* name : {"Playback2000", "Playback2000/Text"}) {
        const auto ours = all.find(name);
        // Pairs are matched by index, so series of different lengths give no ratio.
        if (ours == all.end() || raw == all.end() || ours->second.size() != raw->second.size()) {
            continue;
        }
        std::vector<double> ratios;
        for (std::size_t i = 0; i < ours->second.size(); ++i) {
            ratios.push_back(ours->second[i] / raw->second[i]);
        }
        std::printf("  %s / raw XTest: %.2f, median of the pairs %.2f [%.2f, %.2f] (target: at "
                    "most 1.10)\n",
                    name, Median(ours->second) / Median(raw->second), Median(ratios),
                    *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    }
    // With the default delays: the time from the completing key against raw
    // typing plus the waits the settings prescribe for '//long' (6 keys
    // erased).
    if (const auto ours = all.find("Playback2000"); ours != all.end() && raw != all.end()) {
        // This is 300 + 6 * 600 + 300 = 4,200 us, which is 4.2 ms.
        const double waitsMs = PrescribedWaitsUs(6) / 1000;
        std::printf("  Playback2000 / (RawXTest2000 + prescribed waits), prescribed waits = "
                    "Before Backspace Delay + n * (Text Delay + Between Backspace Delay) + After "
                    "Backspace Delay = 300 + 6 * (300 + 300) + 300 us = %.1f ms: %.2f (target: at "
                    "most 1.10)\n",
                    waitsMs, Median(ours->second) / (Median(raw->second) + waitsMs));
    }
    // The consecutive expansions, against raw typing in the same benchmark.
    const auto rawC = all.find("Consecutive/RawXTest2000");
    const auto oursC = all.find("Consecutive/Text2000");
    if (rawC != all.end() && oursC != all.end()) {
        std::printf("  Consecutive/Text2000 / Consecutive/RawXTest2000 (medians): %.2f\n",
                    Median(oursC->second) / Median(rawC->second));
    }
    if (!ConsecutiveBlocks.empty()) {
        std::printf("  Consecutive/Text2000 / raw typing just before and after, median of the %zu "
                    "blocks of %d pairs: %.2f [%.2f, %.2f] (target: at most 1.10)\n",
                    ConsecutiveBlocks.size(), BlockPairs, Median(ConsecutiveBlocks),
                    *std::min_element(ConsecutiveBlocks.begin(), ConsecutiveBlocks.end()),
                    *std::max_element(ConsecutiveBlocks.begin(), ConsecutiveBlocks.end()));
    }
    // The counts print once a consecutive benchmark has set NotExpandedCount to 0 or more.
    if (NotExpandedCount >= 0) {
        std::printf("  consecutive expansions: abbreviations typed that did not expand: %d; "
                    "expansions with a wrong text: %d; characters lost or out of order: %lld\n",
                    NotExpandedCount, WrongTextCount, static_cast<long long>(ConsecutiveLost));
    }
    // xdotool's typing, taken in turns: each pair from one turn.
    const auto busyAlone = all.find("BusyTypist/Alone");
    const auto busyBeside = all.find("BusyTypist/BesideExpansion");
    const auto busyRaw = all.find("BusyTypist/BesideRawXTest");
    // The helper is generic so it can take any two Samples iterators. The final argument is
    // appended to the end of the line.
    auto busyRatio = [&](auto ours, auto base, const char* what, const char* target) {
        if (ours == all.end() || base == all.end() || ours->second.size() != base->second.size()) {
            return;
        }
        std::vector<double> ratios;
        for (std::size_t i = 0; i < ours->second.size(); ++i) {
            ratios.push_back(ours->second[i] / base->second[i]);
        }
        // Where the median of the turns lies with 95 % confidence: between the
        // order statistics n/2 -+ 0.98 sqrt(n), whatever the spread of the turns.
        std::vector<double> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        const double n = double(sorted.size());
        // The index is clamped to the range 0 to n - 1. For n = 25, the bounds are floor(12.5 -
        // 4.9) = 7 and ceil(17.4) - 1 = 17, the 8th and 18th smallest.
        const auto rank = [&](double r) { return sorted[std::size_t(std::clamp(r, 0.0, n - 1))]; };
        std::printf("  xdotool typing at full speed, %s: medians %.2f, median of the %zu turns "
                    "%.2f (95 %% interval %.2f to %.2f; middle half %.2f to %.2f, all %.2f to "
                    "%.2f)%s\n",
                    what, Median(ours->second) / Median(base->second), sorted.size(),
                    Median(ratios), rank(std::floor(n / 2 - 0.98 * std::sqrt(n))),
                    rank(std::ceil(n / 2 + 0.98 * std::sqrt(n)) - 1), Quantile(ratios, 0.25),
                    Quantile(ratios, 0.75), sorted.front(), sorted.back(), target);
    };
    busyRatio(busyBeside, busyAlone, "beside an expansion / alone", " (target: at most 1.10)");
    busyRatio(busyRaw, busyAlone, "beside the same text sent at once with plain XTest / alone", "");
    busyRatio(busyBeside, busyRaw, "beside an expansion / beside the plain XTest text", "");
    const auto ours20 = all.find("Abbreviation20/DefaultDelays");
    const auto floor20 = all.find("ErasedRawXTest20/8");
    // The difference of the two medians, in milliseconds.
    if (ours20 != all.end() && floor20 != all.end()) {
        std::printf("  Abbreviation20/DefaultDelays over its floor (ErasedRawXTest20/8): %+.2f ms "
                    "(target for the whole: at most 5 ms)\n",
                    Median(ours20->second) - Median(floor20->second));
    }
    if (const auto cpu = all.find("IdleTyping1000/CPU"); cpu != all.end()) {
        std::printf("  processor time of the program per 1,000 characters typed, nothing "
                    "expanding: %.1f ms [%.1f, %.1f]\n",
                    Median(cpu->second), *std::min_element(cpu->second.begin(), cpu->second.end()),
                    *std::max_element(cpu->second.begin(), cpu->second.end()));
    }
    // One line per tavlet count that a Memory benchmark recorded.
    for (const auto& [tavlets, mb] : MemoryMb()) {
        std::printf("  resident memory with %s tavlets loaded: %.1f MB\n", tavlets.c_str(), mb);
    }
    std::printf("  playbacks whose end key was never reported: %d\n", LateEnds);
    std::fflush(stdout);
}

} // namespace tavlets::bench

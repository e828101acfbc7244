#pragma once
// The figures the typing benchmarks gather, and the summary printed at the end.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tavlets::bench {

// The times of each benchmark, in milliseconds, for the summary.
std::map<std::string, std::vector<double>>& Samples();

// The resident memory of each Memory benchmark, in megabytes.
std::map<std::string, double>& MemoryMb();

// Playbacks that ended only when the listener gave up on their end key, which
// the server never reported: over a second from the last character to the end.
extern int LateEnds;
// Consecutive: abbreviations typed that did not expand, and expansions whose
// text arrived with characters lost or out of order.
extern int NotExpandedCount;
extern int WrongTextCount;
extern std::int64_t ConsecutiveLost;
// Consecutive: expansions in a block between two raw samplings, and raw
// typings in each; each block's median long text over the median of the raw
// typings just before and after it.
constexpr int BlockPairs = 10;
constexpr int RawPerBlock = 2;
extern std::vector<double> ConsecutiveBlocks;

double Median(std::vector<double> v);
// The value below which a share q of v lies (nearest rank).
double Quantile(std::vector<double> v, double q);

// The medians, ratios and counts of what ran, on the standard output.
void PrintSummary();

} // namespace tavlets::bench

// Sorting a table of tavlet rows by name, as the lists do.

#include "common/TCodePage.h"
#include "common/TMemRecArray.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

using namespace tavlets;

namespace {

TMemRecArray RandomRows(int count) {
    std::mt19937 rng(7);
    TMemRecArray rows;
    for (int i = 0; i < count; ++i) {
        TMemRec rec;
        std::string name;
        const int length = 2 + int(rng() % 8);
        for (int k = 0; k < length; ++k) {
            name.push_back(char('a' + rng() % 26));
        }
        rec.Name.Assign(name);
        rec.RecordId = i;
        rec.SetReplacement("replacement text of " + name);
        rows.AddRec(rec);
    }
    return rows;
}

void BM_SortRowsByName(benchmark::State& state) {
    const TMemRecArray original = RandomRows(int(state.range(0)));
    const TCodePage& cp = AnsiCodePage();
    for (auto _ : state) {
        state.PauseTiming();
        TMemRecArray rows = original;
        state.ResumeTiming();
        rows.Sort(0, -1, [&](const TMemRec& a, const TMemRec& b) {
            const std::string x = cp.UpperCase(a.Name.View());
            const std::string y = cp.UpperCase(b.Name.View());
            return x.compare(y);
        });
        benchmark::DoNotOptimize(rows.Data());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_SortRowsByName)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

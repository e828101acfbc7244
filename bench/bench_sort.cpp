// Sorting tables of tavlet rows: the generic record sort with a name
// comparison, and the sort of a data file's rows by each list column.

#include "common/TCodePage.h"
#include "common/TMemRecArray.h"
#include "store/TavletSort.h"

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

// Rows as a large file has them: names and texts mostly different, most
// notes empty, most tavlets global and without suffixes, and a tenth of the
// stamps shared by tavlets imported together.
TMemRecArray FileRows(int count) {
    std::mt19937 rng(11);
    TMemRecArray rows;
    for (int i = 0; i < count; ++i) {
        TMemRec rec;
        const int mixed = int(rng() % unsigned(count));
        rec.Name.Assign("tv" + std::to_string(mixed));
        rec.SetReplacement("Replacement text number " + std::to_string(mixed) + " here.");
        rec.RecordId = i;
        rec.Modified = i % 10 == 0 ? 46000.5 : 46000.0 + mixed / 1000.0;
        rec.GlobalScope = rng() % 20 == 0 ? 0 : 1;
        if (rng() % 10 == 0) {
            rec.SetNotesHead("Notes about tavlet " + std::to_string(mixed));
        }
        rec.SuffixMask = rng() % 10 == 0 ? std::uint16_t(1 + rng() % 7) : 0;
        rows.AddRec(rec);
    }
    return rows;
}

// Arguments: the column, the number of rows.
void BM_SortTavlets(benchmark::State& state) {
    const int column = int(state.range(0));
    const TMemRecArray original = FileRows(int(state.range(1)));
    const SuffixLetters letters;
    std::mt19937 random(3);
    for (auto _ : state) {
        state.PauseTiming();
        TMemRecArray rows = original;
        state.ResumeTiming();
        store::SortRows(rows, column, true, random, letters);
        benchmark::DoNotOptimize(rows.Data());
    }
}

} // namespace

BENCHMARK(BM_SortRowsByName)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTavlets)
    ->ArgNames({"column", "rows"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond);

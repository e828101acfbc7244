// Import and export speed: 100,000 CSV lines imported into an empty data file,
// and the 100,000 tavlets exported again as tagged text.

#include "SilentPrompt.h"

#include "platform/posix/PosixFileSystem.h"
#include "store/TDatabase.h"
#include "store/TTextExport.h"
#include "store/TTextImport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace tavlets;
using namespace tavlets::store;
using tavlets::bench::SilentPrompt;

// The number of CSV lines written. It is also the count that an import must report as added, or
// the run is marked as failed.
constexpr int LineCount = 100000;

// Builds a path in the system temp folder that carries the process id, so two runs at once never
// share files. For example, process 4242 and "lines.csv" give
// "tavlets-bench-import-4242-lines.csv".
std::string Scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("tavlets-bench-import-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Made once per run.
const std::string& CsvFile() {
    // The function-local static is set up on the first call only, so both benchmarks share one CSV
    // file of 100,000 lines.
    static const std::string path = [] {
        const std::string p = Scratch("lines.csv");
        std::ofstream out(p, std::ios::binary);
        for (int i = 0; i < LineCount; ++i) {
            out << "tv" << i << ",\"Replacement text number " << i << ", with a comma\"\r\n";
        }
        return p;
    }();
    return path;
}

// An empty data file, opened in db.
std::string EmptyTarget(platform::FileSystem& files, UserPrompt& prompt, TDatabase& db) {
    std::string path = Scratch("target.tvx");
    // Cleared first, so the new data file does not start from one left by an earlier iteration.
    std::filesystem::remove(path);
    TDataFile(files, prompt, path, false).CreateEmpty();
    db.OpenTavletFile(path);
    return path;
}

void BM_ImportCsv(benchmark::State& state) {
    platform::PosixFileSystem files;
    SilentPrompt prompt;
    const std::string& csv = CsvFile();
    for (auto _ : state) {
        // The new database and its empty target are made outside the timing, so only the import
        // itself is measured.
        state.PauseTiming();
        DatabaseSettings settings;
        TDatabase db(files, prompt, settings);
        const std::string target = EmptyTarget(files, prompt, db);
        state.ResumeTiming();
        const ImportResult r =
            TTextImport(db, prompt, ImportDefaults()).Import(target, ImportFormat::Csv, csv, 0);
        // Each line must become one tavlet, so fewer added marks the run as failed instead of
        // reporting a fast time for partial work.
        if (r.added != LineCount) {
            state.SkipWithError("not every line was imported");
        }
    }
    // Every iteration used the same target path, so one removal after the loop clears it.
    std::filesystem::remove(Scratch("target.tvx"));
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportTagged(benchmark::State& state) {
    platform::PosixFileSystem files;
    SilentPrompt prompt;
    DatabaseSettings settings;
    TDatabase db(files, prompt, settings);
    // The file is filled once, outside the loop. Each iteration then exports the same 100,000
    // tavlets over the same output file.
    const std::string target = EmptyTarget(files, prompt, db);
    TTextImport(db, prompt, ImportDefaults()).Import(target, ImportFormat::Csv, CsvFile(), 0);
    const std::string out = Scratch("export.txt");
    for (auto _ : state) {
        // A false result from the export marks the benchmark as failed for this run.
        if (!TTextExport(db, prompt, SuffixLetters()).ExportItems(target, out)) {
            state.SkipWithError("the export failed");
        }
    }
    std::filesystem::remove(out);
    std::filesystem::remove(target);
    std::filesystem::remove(CsvFile());
}
BENCHMARK(BM_ExportTagged)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

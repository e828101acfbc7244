// Data file speed: open and fully load a file of 100,000 tavlets (each with a
// text, notes and a scope list), and save one changed tavlet in it.

#include "LargeDataFile.h"
#include "SilentPrompt.h"

#include "platform/posix/PosixFileSystem.h"
#include "store/TDataFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace tavlets;
using namespace tavlets::store;
using tavlets::bench::SilentPrompt;

// The file holds this many tavlets, and a load is accepted only when the row count equals it.
constexpr int TavletCount = 100000;

std::string MakeLargeFile() {
    // Includes the process id in the name so concurrent runs do not write to the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tavlets-bench-" + std::to_string(::getpid()) + ".tvx"))
                                 .string();
    bench::LargeDataFile file(TavletCount);
    for (int id = 0; id < TavletCount; ++id) {
        TScopeRec scope;
        scope.Title.Assign("Editor " + std::to_string(id % 100));
        // Gives each tavlet one scope; titles repeat every 100 ids.
        scope.Flags = sfStored | sfOnTop;
        // Every tavlet is named "tv<id>" and has the same stamp.
        file.AddSampleTavlet(id, bench::LargeDataFile::SampleHead(id, id), 46000.5, {scope});
    }
    file.Write(path);
    return path;
}

// Made once per run and removed when the run ends.
const std::string& LargeFile() {
    // Built on the first call only, so both benchmarks share one file.
    static const std::string path = MakeLargeFile();
    static const bool cleanup = [] {
        // Registered once through the static initializer, and removes the file at normal exit.
        std::atexit([] { std::filesystem::remove(LargeFile()); });
        return true;
    }();
    (void)cleanup;
    return path;
}

void BM_OpenAndLoad100kTavlets(benchmark::State& state) {
    platform::PosixFileSystem files;
    SilentPrompt prompt;
    const std::string& path = LargeFile();
    for (auto _ : state) {
        // A new TDataFile in every iteration, so opening and loading are timed together.
        TDataFile file(files, prompt, path, true);
        // Stops the benchmark if the status is anything but ready or the row count is not the full
        // 100,000.
        if (file.Status() != dfsReady || file.Rows().Count() != TavletCount) {
            state.SkipWithError(("load failed: " + file.LastError()).c_str());
            break;
        }
        benchmark::DoNotOptimize(file.Rows().Count());
    }
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_OpenAndLoad100kTavlets)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveOneChangedTavletIn100k(benchmark::State& state) {
    platform::PosixFileSystem files;
    SilentPrompt prompt;
    TDataFile file(files, prompt, LargeFile(), true);
    if (file.Rows().Count() != TavletCount) {
        state.SkipWithError("load failed");
        return;
    }
    // A stored id, well inside 0 to 99,999.
    const std::int32_t id = 54321;
    TTavletHead head = file.Rows().Get(file.IndexOfRow(id)).ToHead();
    const int loads = file.LoadCount();
    int round = 0;
    for (auto _ : state) {
        // The same lengths each time: the chunks are rewritten in place.
        std::string text = "Changed replacement " + std::to_string(100000 + round % 900000);
        // Alternates Enabled so that every save changes the record.
        head.Enabled = static_cast<std::uint8_t>(round & 1);
        ++round;
        if (file.SaveTavlet(id, head, text, "Changed notes") != id) {
            state.SkipWithError("save failed");
            break;
        }
    }
    // An unchanged load count shows that the file was not reloaded after its own saves.
    if (file.LoadCount() != loads) {
        state.SkipWithError("our own saves made the file reload");
    }
}
BENCHMARK(BM_SaveOneChangedTavletIn100k)->Unit(benchmark::kMicrosecond);

} // namespace

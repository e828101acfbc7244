// Main window speed: the tavlet list of a file of 100,000 tavlets filled after
// the file is loaded (sort, copy into the view table, reset of the virtual
// list, one paint), and sorted again by a column click. Memory of the view
// table is reported per row.

#include "LargeDataFile.h"
#include "TMainWin.h"

#include "config/TConfigManager.h"
#include "platform/fake/FakeSystem.h"
#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/TDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavlets;
using namespace tavlets::store;

// The number of tavlets written to the large file. The fill benchmark checks that the view holds
// exactly this many rows.
constexpr int TavletCount = 100000;

// One folder per process, made from the pid and cached in a static. It holds the large file, the
// settings files and the fake special folders, and Setup's destructor removes it.
std::filesystem::path Folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("tavlets-bench-mainwin-" + std::to_string(::getpid()));
    return folder;
}

std::string MakeLargeFile() {
    std::filesystem::create_directories(Folder());
    const std::string path = (Folder() / "large.tvx").string();
    bench::LargeDataFile file(TavletCount);
    for (int id = 0; id < TavletCount; ++id) {
        // 7919 is prime and does not divide 100,000, so id maps one-to-one onto mixed and every
        // value occurs once. For example, id 1 gives 7919 and id 13 gives 2947. The largest
        // product, 99,999 × 7919, still fits in an int.
        const int mixed = (id * 7919) % TavletCount; // names and stamps out of id order
        TTavletHead head = bench::LargeDataFile::SampleHead(id, mixed);
        head.Enabled = id % 5 != 0;
        head.SuffixMask = std::uint16_t(id % 4);
        // Stamps follow the mixed order too: mixed 7919 gives 46007.919, so a sort by date also
        // differs from id order.
        file.AddSampleTavlet(id, head, 46000.0 + mixed / 1000.0);
    }
    file.Write(path);
    return path;
}

// A window over the large file with settings in the bench folder.
struct Setup {
    // The steps run in order. The config reads from the folders set up here, the file exists
    // before the database opens it, and the window is built last over the database, settings and
    // config.
    Setup() {
        const std::string root = Folder().string() + "/";
        for (int csidl : {platform::csidl::Personal, platform::csidl::Desktop,
                          platform::csidl::AppData, platform::csidl::LocalAppData,
                          platform::csidl::CommonAppData, platform::csidl::CommonDocuments}) {
            // Each special folder gets its own subfolder under the bench folder: csidl value n
            // maps to root + "f" + n + "/".
            folders.folders[csidl] = root + "f" + std::to_string(csidl) + "/";
        }
        folders.temp = root + "tmp/";
        system.mounts = {{"/dev/sda1", "/", "ext4"}};
        config = std::make_unique<config::TConfigManager>(
            config::ConfigContext{files, folders, system, prompt, root + "prog/tavlet",
                                  root + "user.reg", root + "machine.reg"});
        config->ReadPrefLocation();
        config->LoadSettings(0);
        path = MakeLargeFile();
        settings.CurrentFile = path;
        database = std::make_unique<TDatabase>(files, prompt, settings);
        database->OpenTavletFiles({path});
        // The current file and category go into the config before the window is built from that
        // config.
        config->SetText("Current File", path);
        config->SetInteger("Current Category", -2);
        window = std::make_unique<ui::TMainWin>(
            ui::TMainWinContext{*database, settings, *config, prompt, false, false, "", nullptr});
        window->resize(900, 600);
        // The window is shown so that repaint() on the list's viewport paints rows; main selects
        // the offscreen platform.
        window->show();
    }
    ~Setup() {
        // The window was given a reference to *database, so it goes first, then the database. Both
        // are gone before the folder and its file are removed.
        window.reset();
        database.reset();
        std::filesystem::remove_all(Folder());
    }

    platform::PosixFileSystem files;
    fake::FakeFolders folders;
    fake::FakeSystemInfo system;
    fake::ScriptedPrompt prompt;
    std::unique_ptr<config::TConfigManager> config;
    std::string path;
    DatabaseSettings settings;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<ui::TMainWin> window;
};

// Made by the first benchmark; gone before the application object is.
std::unique_ptr<Setup>& SharedSetup() {
    // Kept in a static so that every benchmark works on the one window and file. main resets it
    // while the QApplication still exists.
    static std::unique_ptr<Setup> setup;
    return setup;
}

Setup& Shared() {
    if (!SharedSetup()) {
        // Built lazily by whichever benchmark runs first.
        SharedSetup() = std::make_unique<Setup>();
    }
    return *SharedSetup();
}

void BM_ListFill100kAfterLoad(benchmark::State& state) {
    Setup& s = Shared();
    // The argument is the sort method (0, 2 or 3), written to the config before any timed refresh.
    s.config->SetInteger("Sort Method", int(state.range(0)));
    bool ascend = true;
    for (auto _ : state) {
        // Another direction each time: the rows are sorted as after a load.
        ascend = !ascend;
        s.config->SetBoolean("Sort Ascend", ascend);
        s.window->RefreshView(false);
        s.window->List()->viewport()->repaint();
    }
    const TMemRecArray& rows = s.window->ViewRecords();
    if (rows.Count() != TavletCount) {
        state.SkipWithError("the list does not hold every tavlet");
        return;
    }
    state.counters["rows"] = rows.Count();
    // Capacity can exceed Count, so this gives the allocated bytes per shown row. For example, a
    // capacity of 131,072 for 100,000 rows gives 1.31 × sizeof(TMemRec).
    state.counters["view_bytes_per_row"] = double(rows.Capacity()) * sizeof(TMemRec) / rows.Count();
}
BENCHMARK(BM_ListFill100kAfterLoad)
    ->ArgName("sort_method")
    ->Arg(0)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A refill of rows that are sorted already (another category, after Find).
void BM_ListRefillUnchanged100k(benchmark::State& state) {
    Setup& s = Shared();
    // One untimed refresh first, so every timed refresh starts from rows already sorted.
    s.window->RefreshView(false);
    for (auto _ : state) {
        s.window->RefreshView(false);
        s.window->List()->viewport()->repaint();
    }
}
BENCHMARK(BM_ListRefillUnchanged100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts of a fill, for where the time goes.
void BM_PartSortOnly(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        // Times only the database sort of the file's rows, without the copy into the view or a
        // paint.
        s.database->SortTavlets(s.path, 0, true);
    }
}
BENCHMARK(BM_PartSortOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PartListOnly(benchmark::State& state) {
    Setup& s = Shared();
    TMemRecArray rows;
    for (auto _ : state) {
        // Times only the copy into a table. rows is reused across iterations, and DoNotOptimize
        // keeps the result from being dropped.
        s.database->ListTavlets(s.path, -2, rows);
        benchmark::DoNotOptimize(rows.Count());
    }
}
BENCHMARK(BM_PartListOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ColumnClickSort100k(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        // Each click on the same column reverses the direction, so every iteration re-sorts all
        // 100,000 rows.
        s.window->SortByColumn(4); // "Modified": ascending, then descending
        s.window->List()->viewport()->repaint();
    }
}
BENCHMARK(BM_ColumnClickSort100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollPage100k(benchmark::State& state) {
    Setup& s = Shared();
    auto* bar = s.window->List()->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        // The position advances 997 per step and wraps modulo maximum + 1, so it always stays
        // within 0..maximum while landing on scattered pages.
        bar->setValue((step++ * 997) % (bar->maximum() + 1));
        s.window->List()->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollPage100k)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The application object must exist before any widget, and Setup creates its widgets lazily
    // inside the benchmarks.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shared window and database are destroyed here, before app goes out of scope.
    SharedSetup().reset();
    return 0;
}

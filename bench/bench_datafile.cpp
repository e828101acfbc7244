// Data file speed: open and fully load a file of 100,000 tavlets (each with a
// text, notes and a scope list), and save one changed tavlet in it.

#include "common/UserPrompt.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/TDataFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavlets;
using namespace tavlets::store;

constexpr int TavletCount = 100000;

class SilentPrompt : public UserPrompt {
public:
    PromptAnswer Ask(const std::string&, const std::string&, PromptButtons, PromptIcon) override {
        return PromptAnswer::No;
    }
    std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
    std::optional<std::string> EnterText(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
};

template <typename T> void Append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Writes the file byte by byte from the layout: adding 400,000 chunks one by
// one would rewrite the growing directory each time.
std::string MakeLargeFile() {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tavlets-bench-" + std::to_string(::getpid()) + ".tvx"))
                                 .string();
    std::string data;
    data.reserve(std::size_t(TavletCount) * 800);
    std::vector<TChunkEntry> directory;
    directory.reserve(std::size_t(TavletCount) * 4);
    auto addChunk = [&](std::uint8_t kind, std::int32_t id, const void* bytes, std::size_t n) {
        TChunkEntry e;
        e.Flags = cfLive;
        e.Kind = kind;
        e.ID = id;
        e.Offset = static_cast<std::int32_t>(HeaderSize + data.size());
        e.Length = static_cast<std::uint32_t>(n);
        e.Stamp = 46000.5;
        data.append(static_cast<const char*>(bytes), n);
        directory.push_back(e);
    };
    for (int id = 0; id < TavletCount; ++id) {
        const std::string text = "Replacement text number " + std::to_string(id) + " here.";
        const std::string notes = "Notes about tavlet " + std::to_string(id);
        TTavletHead head;
        head.Name.Assign("tv" + std::to_string(id));
        head.Enabled = 1;
        head.CaseMode = 1;
        head.UseGlobal = 1;
        head.ReplLen = static_cast<std::uint32_t>(text.size());
        head.CategoryId = id % 10;
        TScopeRec scope;
        scope.Title.Assign("Editor " + std::to_string(id % 100));
        scope.Flags = sfStored | sfOnTop;
        addChunk(ckTavlet, id, &head, sizeof head);
        addChunk(ckText, id, text.data(), text.size());
        addChunk(ckNotes, id, notes.data(), notes.size());
        addChunk(ckScope, id, &scope, sizeof scope);
    }
    std::string file("tv20", 4);
    Append(file, CurrentVersion);
    THeaderBlock block;
    block.EntryCount = static_cast<std::uint32_t>(directory.size());
    block.FileSize = std::int64_t(HeaderSize + data.size() + directory.size() * ChunkEntrySize);
    block.ChangeCount = 1;
    Append(file, block);
    file += data;
    file.append(reinterpret_cast<const char*>(directory.data()), directory.size() * ChunkEntrySize);
    std::ofstream(path, std::ios::binary).write(file.data(), std::streamsize(file.size()));
    return path;
}

// Made once per run and removed when the run ends.
const std::string& LargeFile() {
    static const std::string path = MakeLargeFile();
    static const bool cleanup = [] {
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
        TDataFile file(files, prompt, path, true);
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
    const std::int32_t id = 54321;
    TTavletHead head = file.Rows().Get(file.IndexOfRow(id)).ToHead();
    const int loads = file.LoadCount();
    int round = 0;
    for (auto _ : state) {
        // The same lengths each time: the chunks are rewritten in place.
        std::string text = "Changed replacement " + std::to_string(100000 + round % 900000);
        head.Enabled = static_cast<std::uint8_t>(round & 1);
        ++round;
        if (file.SaveTavlet(id, head, text, "Changed notes") != id) {
            state.SkipWithError("save failed");
            break;
        }
    }
    if (file.LoadCount() != loads) {
        state.SkipWithError("our own saves made the file reload");
    }
}
BENCHMARK(BM_SaveOneChangedTavletIn100k)->Unit(benchmark::kMicrosecond);

} // namespace

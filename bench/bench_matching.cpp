// Matching on every keystroke: typing 10,000 characters against tables of 100,
// 10,000 and 100,000 tavlets, through the name index and through the plain scan
// of every row. Counters: median_ns and p99_ns per keystroke.

#include "engine/TKeyIntake.h"
#include "platform/fake/FakeForegroundWindow.h"
#include "platform/fake/FakeSharedHookMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace tavlets;
using namespace tavlets::engine;

namespace {

// Platform services that do nothing: only the matching is measured.
class NullKeys : public platform::KeySender {
public:
    // No key is ever down and no character has a scan, so key state never affects the matching.
    void SendKey(platform::VirtualKey, bool) override {}
    bool IsKeyDown(platform::VirtualKey) override { return false; }
    bool IsKeyDownLogical(platform::VirtualKey) override { return false; }
    bool CapsLockOn() override { return false; }
    std::optional<platform::KeyScan> ScanChar(char) override { return std::nullopt; }
};
class NullClock : public platform::Clock {
public:
    void Delay(std::uint32_t, bool) override {}
    void ProcessMessages() override {}
    void Sleep(std::uint32_t) override {}
    // The tick count stays at 0 and every delay returns at once, so the engine never waits.
    std::uint32_t TickCount() override { return 0; }
};
class NullClipboard : public platform::Clipboard {
public:
    // Both calls report success without storing anything.
    bool SetText(std::string_view) override { return true; }
    bool SetRichText(std::string_view, std::string_view) override { return true; }
};
// Counts tavlets executed and hints shown. Each execution also stores 0 in the hook memory's InUse
// flag, so the next key finds it clear.
class CountingHost : public TIntakeHost {
public:
    explicit CountingHost(platform::SharedHookMemory& hook) : hook_(hook) {}
    void ExecuteTavlet(const TPreparedTavlet&) override {
        ++played;
        platform::StoreFlag(hook_.Data().InUse, 0);
    }
    void RetypeSuffix(std::uint8_t, std::uint32_t) override {}
    void ShowHint(const THint&) override { ++hints; }
    int played = 0;
    int hints = 0;

private:
    platform::SharedHookMemory& hook_;
};

// The length is drawn uniformly from minLen to maxLen inclusive, with letters a–z. For example,
// (2, 10) gives words of 2 to 10 letters.
std::string RandomWord(std::mt19937& rng, int minLen, int maxLen) {
    std::string w(std::size_t(std::uniform_int_distribution<int>(minLen, maxLen)(rng)), 'a');
    for (char& c : w) {
        c = char('a' + rng() % 26);
    }
    return w;
}

const TMemRecArray& Table(int count) {
    // One table per count, built on first request. operator[] inserts an empty table, and an empty
    // table means it is not built yet.
    static std::map<int, TMemRecArray> tables;
    TMemRecArray& table = tables[count];
    if (table.Count() == 0) {
        // Names are unique, as in a real collection.
        std::mt19937 rng(11);
        std::set<std::string> names;
        // The set drops duplicates, so drawing goes on until count distinct names exist. The loop
        // below then visits them in sorted order.
        while (int(names.size()) < count) {
            names.insert(RandomWord(rng, 2, 10));
        }
        int i = 0;
        for (const std::string& name : names) {
            ++i;
            TMemRec rec;
            rec.Name.Assign(name);
            rec.Enabled = 1;
            rec.UseGlobal = 1;
            // i starts at 1, so rows 10, 20, 30 and so on are not global and carry one stored,
            // on-top "notepad" scope; all other rows are global.
            rec.GlobalScope = i % 10 == 0 ? 0 : 1;
            if (rec.GlobalScope == 0) {
                TScopeRec entry;
                entry.Title.Assign("notepad");
                entry.Flags = sfStored | sfOnTop;
                rec.Scopes.push_back(entry);
            }
            rec.SetReplacement("replacement of " + rec.Name.Str());
            table.AddRec(rec);
        }
    }
    return table;
}

// Words of ordinary text; one in ten is a tavlet name.
std::string TypedText(const TMemRecArray& table, std::size_t length) {
    // A fixed seed, so a given table always gets the same text.
    std::mt19937 rng(5);
    std::string text;
    while (text.size() < length) {
        // One word in ten, on average, is a tavlet name picked at random. Each word is followed by
        // a space, or by ". " one time in eight.
        if (rng() % 10 == 0) {
            text += table.Get(int(rng() % unsigned(table.Count()))).Name.Str();
        } else {
            text += RandomWord(rng, 1, 9);
        }
        text += (rng() % 8 == 0) ? ". " : " ";
    }
    // Cut to exactly length characters, so the last word may be partial.
    text.resize(length);
    return text;
}

void TypeAgainst(benchmark::State& state, bool suffix, bool useIndex) {
    const int rows = int(state.range(0));
    // The scan of 100,000 rows types only the first 1,000 characters.
    const std::size_t length = !useIndex && rows >= 100000 ? 1000 : 10000;
    const TMemRecArray& table = Table(rows);
    const std::string text = TypedText(table, length);

    NullKeys keys;
    NullClock clock;
    NullClipboard clipboard;
    fake::FakeForegroundWindow window;
    window.Set(1, "Untitled - Editor");
    fake::FakeSharedHookMemory hook;
    TEngineServices services{keys, clock, clipboard, window, hook};
    TEngineSettings settings;
    settings.UseSuffix = suffix;
    // Suffix mode sets both UseSuffix and SolitaryUsage; prefix mode leaves both false. The prefix
    // is empty in both modes.
    settings.SolitaryUsage = suffix;
    settings.Prefix = "";
    TTavletFinder finder;
    finder.AddFile(table);
    finder.SetUseIndex(useIndex);
    CountingHost host(hook);
    TKeyIntake intake(settings, finder, services, host);
    intake.IncomingTVKey('x'); // builds the index outside the timing

    std::vector<double> perKey;
    // One sample is kept per key per iteration. The reserve covers one pass, and the vector grows
    // when the library runs more iterations.
    perKey.reserve(text.size());
    for (auto _ : state) {
        for (char c : text) {
            // Each key is timed on its own, so the percentiles describe single keystrokes rather
            // than the whole loop.
            const auto start = std::chrono::steady_clock::now();
            intake.IncomingTVKey(static_cast<std::uint8_t>(c));
            perKey.push_back(
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    std::sort(perKey.begin(), perKey.end());
    // With n sorted samples, the median is at n/2 and p99 at n × 99/100. For example, 10,000
    // samples give indices 5,000 and 9,900.
    state.counters["median_ns"] = perKey[perKey.size() / 2];
    state.counters["p99_ns"] = perKey[perKey.size() * 99 / 100];
    // The total of expansions the host ran over all iterations, beside the keys of one pass.
    state.counters["fired"] = double(host.played);
    state.counters["keys"] = double(text.size());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void BM_SuffixIndex(benchmark::State& s) {
    TypeAgainst(s, true, true);
}
void BM_SuffixScan(benchmark::State& s) {
    TypeAgainst(s, true, false);
}
void BM_PrefixIndex(benchmark::State& s) {
    TypeAgainst(s, false, true);
}
void BM_PrefixScan(benchmark::State& s) {
    TypeAgainst(s, false, false);
}

// The library chooses the iteration count for the index runs. The scan runs below are fixed at one
// iteration.
BENCHMARK(BM_SuffixIndex)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixIndex)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuffixScan)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefixScan)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

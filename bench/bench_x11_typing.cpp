// Typing speed of the real main program into a Qt text box on a private X
// server, "Text Method" 0:
//  - Abbreviation20/DefaultDelays: from the injection of the key that
//    completes an abbreviation to the last character of its 20-character
//    replacement arriving in the box, with the other delays at their defaults
//    (the backspace delays then take 5.4 ms of it: 300 us before, 300 us
//    after, and 300 us down and 300 us after each of the 8 backspaces);
//  - Abbreviation20/NoDelays: the same with the backspace and keystroke
//    delays at 0, the cost of the program itself;
//  - Typing2000: the same for a 2,000-character replacement with a few line
//    breaks (Playback2000), with the characters lost or out of order counted,
//    in turns with the same text typed with plain XTest events as fast as they
//    go, without the main program running (RawXTest2000): what the box itself
//    needs to take the keys. Taken in turns, a slow spell of the machine
//    falls on both alike. Playback2000/Text is the same playback timed from
//    the moment the box held the line with the abbreviation erased: the
//    typing of the 2,000 characters alone, as the raw typing is timed;
//  - Consecutive: 100 expansions of the 2,000 characters in a row, in turns
//    with the 20-character one, in suffix mode with Retype and every delay 0,
//    the abbreviations typed by another X client at 20 ms a key as a user's
//    keyboard types them; counts the abbreviations typed that did not expand
//    (to stay 0), the texts that came wrong and their characters lost or out
//    of order, and sets the typing of each long text against raw XTest typing
//    of it in the same run;
//  - BusyTypist: xdotool typing 1,000 characters at full speed while an
//    expansion of the 2,000 characters runs, against the same typing while
//    the program idles: how much an expansion slows another program that
//    types;
//  - RawXTest20: the 20 characters typed raw, for scale;
//  - ErasedRawXTest20: the floor of Abbreviation20/DefaultDelays, what any
//    program that erases with the default backspace delays takes at best:
//    the same backspaces and waits and then the 20 characters, all sent with
//    plain XTest events by the benchmark itself, the main program not
//    running, timed from the first wait to the last character arriving; for
//    the 8 backspaces of '//twenty' and the 5 of a three-letter name.
//  - IdleTyping1000: what the user pays all day: the main program's own
//    processor time (all its threads, the hook's listener included) while
//    the user types 1,000 characters that expand nothing, at about 50
//    characters a second, less what the program takes over the same time
//    with nobody typing;
//  - Memory100k: the program's resident memory with 100,000 tavlets loaded,
//    beside the same with the two tavlets of the other benchmarks.
// Each run types on a line of its own: the box lays out the line it types on
// after every key, and a longer line takes it longer. The time of arrival is
// the box's own record of its last change. At the end a summary gives the
// median, the fastest and the slowest of each, the ratio of the
// 2,000-character playback to raw XTest typing (and, with the default delays,
// to raw typing plus the waits the settings prescribe, the formula printed
// with it), and how far the 20 characters with the default delays are from
// their floor.
//
// Reproducible figures want a release build and a quiet machine:
//   cmake --build --preset release --target bench_x11_typing
//   build/release/bench/bench_x11_typing

#include "LargeDataFile.h"
#include "TypingBench.h"
#include "TypingFigures.h"
#include "TypingTexts.h"
#include "platform/posix/BusyWaitClock.h"

#include <benchmark/benchmark.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <time.h>

using namespace tavlets;
using namespace tavlets::testing;
using namespace tavlets::bench;

namespace {

void Abbreviation20(benchmark::State& state, const Settings* settings, const char* name) {
    TypingBench& b = TypingBench::Get();
    if (!b.Ready(*settings)) {
        state.SkipWithError("the desktop did not start");
        return;
    }
    for (auto _ : state) {
        const std::int64_t ns = b.Expand("//twenty", Twenty);
        if (ns < 0) {
            state.SkipWithError(b.Failure().c_str());
            return;
        }
        state.SetIterationTime(double(ns) / 1e9);
        Samples()[name].push_back(double(ns) / 1e6);
    }
}
BENCHMARK_CAPTURE(Abbreviation20, DefaultDelays, &DefaultDelays, "Abbreviation20/DefaultDelays")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(Abbreviation20, NoDelays, &NoDelays, "Abbreviation20/NoDelays")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The keycode and Shift state of each character in the current layout.
struct KeyStroke {
    KeyCode code = 0;
    bool shift = false;
};

KeyStroke StrokeOf(::Display* x, char c) {
    const KeySym sym = c == '\n' ? XK_Return : KeySym(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(x, sym);
    return {code, code != 0 && XkbKeycodeToKeysym(x, code, 0, 0) != sym};
}

// Queues the XTest events that type text, without sending them.
void QueueRaw(::Display* x, const std::string& text) {
    const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
    for (char c : text) {
        const KeyStroke k = StrokeOf(x, c);
        if (k.shift) {
            XTestFakeKeyEvent(x, shift, True, CurrentTime);
        }
        XTestFakeKeyEvent(x, k.code, True, CurrentTime);
        XTestFakeKeyEvent(x, k.code, False, CurrentTime);
        if (k.shift) {
            XTestFakeKeyEvent(x, shift, False, CurrentTime);
        }
    }
}

// Types text with plain XTest events as fast as they go, on a line of its
// own, the main program not running; nanoseconds until the box holds it, or
// -1 with the characters lost or out of order added to lost.
std::int64_t TypeRaw(TypingBench& b, const std::string& text, std::int64_t* lost) {
    if (!b.ReadyWithoutProgram()) {
        return -1;
    }
    ::Display* x = b.X();
    const std::string before = b.Box().Text() + "\n";
    b.Desk().Type("\n", 2);
    if (!b.Box().WaitFor(before, 5000)) {
        return -1;
    }
    const std::string expected = before + text;
    const std::int64_t start = MonotonicNs();
    QueueRaw(x, text);
    XFlush(x);
    if (!b.Box().WaitFor(expected, 20000)) {
        const std::string got = b.Box().Text();
        *lost += LostOrReordered(text, got.substr(std::min(got.size(), before.size())));
        return -1;
    }
    return std::atoll(ReadFile(b.Box().Path() + ".time").c_str()) - start;
}

void Typing2000(benchmark::State& state) {
    TypingBench& b = TypingBench::Get();
    const std::string text = LongText();
    std::int64_t lost = 0;
    for (auto _ : state) {
        const std::int64_t raw = TypeRaw(b, text, &lost);
        if (raw < 0) {
            state.SkipWithError("the box did not take the raw keys");
            break;
        }
        if (!b.Ready(DefaultDelays)) {
            state.SkipWithError("the desktop did not start");
            break;
        }
        std::int64_t typing = 0;
        const std::int64_t ours = b.Expand("//long", text, &lost, &typing);
        if (ours < 0) {
            state.SkipWithError(b.Failure().c_str());
            break;
        }
        state.SetIterationTime(double(ours) / 1e9);
        Samples()["Playback2000"].push_back(double(ours) / 1e6);
        Samples()["Playback2000/Text"].push_back(double(typing) / 1e6);
        Samples()["RawXTest2000"].push_back(double(raw) / 1e6);
    }
    state.counters["lost_or_reordered"] = double(lost);
}
BENCHMARK(Typing2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

void RawXTest20(benchmark::State& state) {
    TypingBench& b = TypingBench::Get();
    std::int64_t lost = 0;
    for (auto _ : state) {
        const std::int64_t ns = TypeRaw(b, Twenty, &lost);
        if (ns < 0) {
            state.SkipWithError("the box did not take the raw keys");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
        Samples()["RawXTest20"].push_back(double(ns) / 1e6);
    }
    state.counters["lost_or_reordered"] = double(lost);
}
BENCHMARK(RawXTest20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Raw XTest typing of the 2,000 characters, n times, for Consecutive; false
// when the box did not take them.
bool RawSamples(TypingBench& b, int n, const char* name) {
    std::int64_t lost = 0;
    for (int i = 0; i < n; ++i) {
        const std::int64_t raw = TypeRaw(b, LongText(), &lost);
        if (raw < 0) {
            return false;
        }
        Samples()[name].push_back(double(raw) / 1e6);
    }
    return true;
}

// 100 expansions of the 2,000 characters in a row, in turns with the
// 20-character one, in suffix mode with Retype and every delay 0, the
// abbreviations typed key by key by another X client at 20 ms a key as a
// user's keyboard types them ('lng ', 'sig '). Counted: abbreviations that did
// not expand, texts that came wrong and their characters lost or out of order.
// Consecutive/Text2000 is the typing of each long text, from the line with the
// abbreviation erased to its last character (Consecutive/Text2000/FirstKey: to
// its first); raw XTest typing of the same text is taken in the same run,
// twice before each block of ten pairs and twice after the last, and each
// block is set against the raw typing just before and after it: a change of
// the machine's load during the run then falls on both alike.
void Consecutive(benchmark::State& state) {
    TypingBench& b = TypingBench::Get();
    const std::string text = LongText();
    NotExpandedCount = 0;
    ConsecutiveBlocks.clear();
    std::vector<double> rawBefore;
    std::vector<double> texts;
    // Raw typing before the first block and after each: the samples taken
    // since the last call.
    auto raw = [&] {
        const std::size_t had = Samples()["Consecutive/RawXTest2000"].size();
        if (!RawSamples(b, RawPerBlock, "Consecutive/RawXTest2000")) {
            return std::vector<double>{};
        }
        const auto& all = Samples()["Consecutive/RawXTest2000"];
        return std::vector<double>(all.begin() + std::ptrdiff_t(had), all.end());
    };
    // A block's long texts against the raw typing just before and after it.
    auto closeBlock = [&](const std::vector<double>& rawAfter) {
        std::vector<double> around = rawBefore;
        around.insert(around.end(), rawAfter.begin(), rawAfter.end());
        if (!texts.empty()) {
            ConsecutiveBlocks.push_back(Median(texts) / Median(around));
        }
        texts.clear();
        rawBefore = rawAfter;
    };
    rawBefore = raw();
    if (rawBefore.empty()) {
        state.SkipWithError("the box did not take the raw keys");
        return;
    }
    int iteration = 0;
    for (auto _ : state) {
        if (iteration > 0 && iteration % BlockPairs == 0) {
            const std::vector<double> rawAfter = raw();
            if (rawAfter.empty()) {
                state.SkipWithError("the box did not take the raw keys");
                return;
            }
            closeBlock(rawAfter);
        }
        ++iteration;
        if (!b.Ready(SuffixNoDelays)) {
            state.SkipWithError("the desktop did not start");
            return;
        }
        const std::int64_t start = MonotonicNs();
        for (const bool isLong : {true, false}) {
            std::int64_t typing = -1;
            std::int64_t firstKey = -1;
            switch (b.TypedExpansion(isLong ? "lng" : "sig", isLong ? text : Twenty,
                                     &ConsecutiveLost, &typing, &firstKey)) {
            case TypingBench::Outcome::Expanded:
                if (isLong && typing > 0) {
                    texts.push_back(double(typing) / 1e6);
                    Samples()["Consecutive/Text2000"].push_back(double(typing) / 1e6);
                    Samples()["Consecutive/Text2000/FirstKey"].push_back(double(firstKey) / 1e6);
                }
                break;
            case TypingBench::Outcome::NotExpanded:
                ++NotExpandedCount;
                break;
            case TypingBench::Outcome::WrongText:
                ++WrongTextCount;
                break;
            }
        }
        state.SetIterationTime(double(MonotonicNs() - start) / 1e9);
    }
    state.counters["not_expanded"] = NotExpandedCount;
    state.counters["wrong_text"] = WrongTextCount;
    state.counters["lost_or_reordered"] = double(ConsecutiveLost);
    const std::vector<double> rawAfter = raw();
    if (rawAfter.empty()) {
        state.SkipWithError("the box did not take the raw keys");
        return;
    }
    closeBlock(rawAfter);
}
BENCHMARK(Consecutive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// Milliseconds xdotool takes to type text at full speed into the box.
double XdotoolMs(const std::string& text) {
    const std::int64_t start = MonotonicNs();
    if (RunProgram({"xdotool", "type", "--delay", "0", "--", text}) != 0) {
        return -1;
    }
    return double(MonotonicNs() - start) / 1e6;
}

// Another program types fast (xdotool at full speed, 1,000 characters of
// prose) while the user's abbreviation expands the 2,000 characters with
// every delay 0 (BesideExpansion), in turns with the same typing while the
// program idles (Alone): how much the expansion slows the other program.
void BusyTypist(benchmark::State& state) {
    TypingBench& b = TypingBench::Get();
    if (!b.Ready(SuffixNoDelays)) {
        state.SkipWithError("the desktop did not start");
        return;
    }
    const std::string prose = Prose1000();
    const std::string text = LongText();
    // Each run on a line of its own, the desktop at rest before it.
    auto alone = [&] {
        b.Desk().Type("\n", 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return XdotoolMs(prose);
    };
    auto besideExpansion = [&] {
        b.Desk().Type("\nlng", 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The completing space, and at once the other program starts.
        b.Desk().Keyboard().Tap("space");
        const double ms = XdotoolMs(prose);
        return b.Desk().WaitPlaybackOver() ? ms : -1;
    };
    // The same text sent at once with plain XTest events by another client:
    // what typing it costs the other program, whoever types it.
    auto besideRaw = [&] {
        b.Desk().Type("\n", 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::size_t before = b.Box().Text().size();
        QueueRaw(b.X(), text);
        XFlush(b.X());
        const double ms = XdotoolMs(prose);
        // Keys of the two clients that meet on one keycode are lost: until
        // the box has taken what came and has had no change for a while.
        std::size_t size = before;
        const bool settled = TavletDesktop::WaitUntil(
            [&] {
                const std::size_t was = size;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                size = b.Box().Text().size();
                return size > before + text.size() / 2 && size == was;
            },
            10000);
        return settled ? ms : -1;
    };
    const std::pair<const char*, std::function<double()>> runs[] = {
        {"BusyTypist/Alone", alone},
        {"BusyTypist/BesideExpansion", besideExpansion},
        {"BusyTypist/BesideRawXTest", besideRaw}};
    int turn = 0;
    for (auto _ : state) {
        // In turns, each first in its turn, so that what comes first (the
        // machine waking from the rest) falls on all alike.
        double ms[3] = {};
        for (int i = 0; i < 3; ++i) {
            const int which = (turn + i) % 3;
            ms[which] = runs[which].second();
            if (ms[which] < 0) {
                state.SkipWithError("xdotool, the playback or the raw typing failed");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ++turn;
        state.SetIterationTime(ms[1] / 1e3);
        for (int i = 0; i < 3; ++i) {
            Samples()[runs[i].first].push_back(ms[i]);
        }
    }
}
BENCHMARK(BusyTypist)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);

// Waits until a moment as the main program's waits do: resting, then
// spinning the end.
void WaitUntil(std::int64_t ns) {
    static platform::BusyWaitClock clock{platform::BusyWaitClock::Pump{}};
    const std::int64_t left = ns - MonotonicNs();
    if (left > 0) {
        clock.Delay(std::uint32_t((left + 999) / 1000), true);
    }
}

// The abbreviation erased as the main program erases it with the default
// delays (300 us before, 300 us after, and 300 us down and after each
// backspace), then the 20 characters, all with plain XTest events and the
// main program not running; nanoseconds from the first wait until the box
// holds the 20 characters, or -1.
std::int64_t EraseAndTypeRaw(TypingBench& b, const std::string& abbreviation) {
    if (!b.ReadyWithoutProgram()) {
        return -1;
    }
    ::Display* x = b.X();
    const std::string before = b.Box().Text() + "\n";
    b.Desk().Type("\n" + abbreviation, 2);
    if (!b.Box().WaitFor(before + abbreviation, 5000)) {
        return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const KeyCode backspace = XKeysymToKeycode(x, XK_BackSpace);
    constexpr std::int64_t Wait = 300000;
    const std::int64_t start = MonotonicNs();
    std::int64_t due = start + Wait;
    WaitUntil(due);
    for (std::size_t n = 0; n < abbreviation.size(); ++n) {
        XTestFakeKeyEvent(x, backspace, True, CurrentTime);
        XFlush(x);
        WaitUntil(due += Wait);
        XTestFakeKeyEvent(x, backspace, False, CurrentTime);
        XFlush(x);
        WaitUntil(due += Wait);
    }
    WaitUntil(due += Wait);
    QueueRaw(x, Twenty);
    XFlush(x);
    if (!b.Box().WaitFor(before + Twenty, 20000)) {
        return -1;
    }
    return std::atoll(ReadFile(b.Box().Path() + ".time").c_str()) - start;
}

void ErasedRawXTest20(benchmark::State& state, const char* abbreviation, const char* name) {
    TypingBench& b = TypingBench::Get();
    for (auto _ : state) {
        const std::int64_t ns = EraseAndTypeRaw(b, abbreviation);
        if (ns < 0) {
            state.SkipWithError("the box did not take the raw keys");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
        Samples()[name].push_back(double(ns) / 1e6);
    }
}
BENCHMARK_CAPTURE(ErasedRawXTest20, EightBackspaces, "//twenty", "ErasedRawXTest20/8")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(ErasedRawXTest20, FiveBackspaces, "//sig", "ErasedRawXTest20/5")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The processor time, in nanoseconds, of all the threads of process pid; -1
// when it cannot be read.
std::int64_t ProcessCpuNs(int pid) {
    clockid_t clock{};
    timespec ts{};
    if (pid <= 0 || clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0) {
        return -1;
    }
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A field of /proc/PID/status in kilobytes ("VmRSS"); -1 when missing.
std::int64_t StatusKb(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::atoll(line.c_str() + field.size() + 1);
        }
    }
    return -1;
}

void IdleTyping1000(benchmark::State& state) {
    TypingBench& b = TypingBench::Get();
    if (!b.Ready(DefaultDelays)) {
        state.SkipWithError("the desktop did not start");
        return;
    }
    const int pid = b.TavletPid();
    const std::string text = Prose1000();
    for (auto _ : state) {
        // A line of its own, as the other benchmarks type.
        const std::string before = b.Box().Text() + "\n";
        b.Desk().Type("\n", 2);
        if (!b.Box().WaitFor(before, 5000)) {
            state.SkipWithError("the box did not take the line break");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::int64_t cpu0 = ProcessCpuNs(pid);
        const std::int64_t wall0 = MonotonicNs();
        b.Desk().Type(text, 20);
        if (!b.Box().WaitFor(before + text, 20000)) {
            state.SkipWithError("the box did not take the typed text");
            return;
        }
        // The program's last key handled.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::int64_t cpu1 = ProcessCpuNs(pid);
        const std::int64_t wall = MonotonicNs() - wall0;
        // The same time with nobody typing: what the program takes anyway.
        std::this_thread::sleep_for(std::chrono::nanoseconds(wall));
        const std::int64_t cpu2 = ProcessCpuNs(pid);
        if (cpu0 < 0 || cpu1 < 0 || cpu2 < 0) {
            state.SkipWithError("the program's processor time cannot be read");
            return;
        }
        const double typingMs = double(cpu1 - cpu0) / 1e6;
        const double restingMs = double(cpu2 - cpu1) / 1e6;
        state.SetIterationTime(double(wall) / 1e9);
        Samples()["IdleTyping1000/CPU"].push_back(typingMs - restingMs);
        state.counters["cpu_ms_typing"] = typingMs;
        state.counters["cpu_ms_resting"] = restingMs;
    }
}
BENCHMARK(IdleTyping1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A file of n tavlets of a few dozen bytes, named and dated out of order.
std::string ManyTavlets(const std::filesystem::path& folder, int n) {
    const std::string path = (folder / ("many-" + std::to_string(n) + ".tvx")).string();
    bench::LargeDataFile file(n);
    for (int id = 0; id < n; ++id) {
        const int mixed = int((std::int64_t(id) * 7919) % n);
        file.AddSampleTavlet(id, bench::LargeDataFile::SampleHead(id, mixed),
                             46000.0 + mixed / 1000.0);
    }
    file.Write(path);
    return path;
}

// The resident memory, once it has stopped growing, of the program started
// on the file; -1 when it did not start.
double SettledRssMb(TypingBench& b, const std::string& file) {
    if (!b.StartOn(file)) {
        return -1;
    }
    // StartOn has waited for the hook to listen and for the desktop to settle.
    const int pid = b.TavletPid();
    std::int64_t last = -1;
    std::int64_t now = StatusKb(pid, "VmRSS");
    for (int i = 0; i < 50 && now != last; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        last = now;
        now = StatusKb(pid, "VmRSS");
    }
    return now < 0 ? -1 : double(now) / 1024;
}

void Memory(benchmark::State& state) {
    TypingBench& b = TypingBench::Get();
    const int n = int(state.range(0));
    const std::string file = n == 2 ? b.File() : ManyTavlets(b.Desk().Home(), n);
    for (auto _ : state) {
        const double mb = SettledRssMb(b, file);
        if (mb < 0) {
            state.SkipWithError("the program did not start on the file");
            return;
        }
        state.SetIterationTime(1); // the figure is the memory, not a time
        state.counters["rss_mb"] = mb;
        MemoryMb()[n == 2 ? "2" : "100,000"] = mb;
    }
}
// 2: the benchmarks' own file, for comparison.
BENCHMARK(Memory)->Arg(2)->Arg(100000)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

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

#include "../tests/e2e/TavletDesktop.h"
#include "LargeDataFile.h"
#include "platform/posix/BusyWaitClock.h"

#include <benchmark/benchmark.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>
#include <time.h>

using namespace tavlets;
using namespace tavlets::testing;

namespace {

std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

const std::string Twenty = "Kind regards, Ann X.";

// 2,000 characters as they arrive: five lines of 399 characters and a line
// break each.
std::string LongText() {
    const std::string words = "The quick brown fox jumps over the lazy dog; 0123456789 ";
    std::string text;
    for (int line = 0; line < 5; ++line) {
        for (std::size_t i = 0; i < 399; ++i) {
            text += words[i % words.size()];
        }
        text += '\n';
    }
    return text;
}

// The same as stored in a tavlet: line breaks as CR LF.
std::string Stored(const std::string& text) {
    std::string stored;
    for (char c : text) {
        stored += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return stored;
}

// The settings a benchmark runs with, besides "Text Method" 0.
using Settings = std::vector<std::pair<std::string, std::string>>;
const Settings DefaultDelays = {};
const Settings NoDelays = {{"Before Backspace Delay", "0"},
                           {"Between Backspace Delay", "0"},
                           {"After Backspace Delay", "0"},
                           {"Text Delay", "0"}};

// As a user of suffix mode sets it up to type fast: the completing space
// typed again after the text, every delay 0.
const Settings SuffixNoDelays = {{"Use Suffix", "1"},
                                 {"Retype", "1"},
                                 {"Before Backspace Delay", "0"},
                                 {"Between Backspace Delay", "0"},
                                 {"After Backspace Delay", "0"},
                                 {"Text Delay", "0"}};

// The waits, in microseconds, that the default delays prescribe for a
// keyboard playback with "Text Method" 0 that erases n keys: Before
// Backspace Delay, then Text Delay (the backspace held) and Between Backspace
// Delay for each backspace, then After Backspace Delay; the text itself has
// no waits.
constexpr double PrescribedWaitsUs(int n) {
    return 300 + n * (300 + 300) + 300;
}

// The times of each benchmark, in milliseconds, for the summary.
std::map<std::string, std::vector<double>>& Samples() {
    static std::map<std::string, std::vector<double>> samples;
    return samples;
}

// The resident memory of each Memory benchmark, in megabytes.
std::map<std::string, double>& MemoryMb() {
    static std::map<std::string, double> memory;
    return memory;
}

// Playbacks that ended only when the listener gave up on their end key, which
// the server never reported: over a second from the last character to the end.
int LateEnds = 0;
// Consecutive: abbreviations typed that did not expand, and expansions whose
// text arrived with characters lost or out of order.
int NotExpandedCount = -1;
int WrongTextCount = 0;
std::int64_t ConsecutiveLost = 0;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void PrintSummary() {
    const auto& all = Samples();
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
    for (const char* name : {"Playback2000", "Playback2000/Text"}) {
        const auto ours = all.find(name);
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
        std::printf("  Consecutive/Text2000 / Consecutive/RawXTest2000 (medians): %.2f (target: at "
                    "most 1.10)\n",
                    Median(oursC->second) / Median(rawC->second));
    }
    if (NotExpandedCount >= 0) {
        std::printf("  consecutive expansions: abbreviations typed that did not expand: %d; "
                    "expansions with a wrong text: %d; characters lost or out of order: %lld\n",
                    NotExpandedCount, WrongTextCount, static_cast<long long>(ConsecutiveLost));
    }
    // xdotool's typing, taken in turns: each pair from one turn.
    const auto busyAlone = all.find("BusyTypist/Alone");
    const auto busyBeside = all.find("BusyTypist/BesideExpansion");
    const auto busyRaw = all.find("BusyTypist/BesideRawXTest");
    auto busyRatio = [&](auto ours, auto base, const char* what, const char* target) {
        if (ours == all.end() || base == all.end() || ours->second.size() != base->second.size()) {
            return;
        }
        std::vector<double> ratios;
        for (std::size_t i = 0; i < ours->second.size(); ++i) {
            ratios.push_back(ours->second[i] / base->second[i]);
        }
        std::printf("  xdotool typing at full speed, %s: medians %.2f, median of the turns %.2f "
                    "[%.2f, %.2f]%s\n",
                    what, Median(ours->second) / Median(base->second), Median(ratios),
                    *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), target);
    };
    busyRatio(busyBeside, busyAlone, "beside an expansion / alone", " (target: at most 1.10)");
    busyRatio(busyRaw, busyAlone, "beside the same text sent at once with plain XTest / alone", "");
    busyRatio(busyBeside, busyRaw, "beside an expansion / beside the plain XTest text", "");
    const auto ours20 = all.find("Abbreviation20/DefaultDelays");
    const auto floor20 = all.find("ErasedRawXTest20/8");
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
    for (const auto& [tavlets, mb] : MemoryMb()) {
        std::printf("  resident memory with %s tavlets loaded: %.1f MB\n", tavlets.c_str(), mb);
    }
    std::printf("  playbacks whose end key was never reported: %d\n", LateEnds);
    std::fflush(stdout);
}

// Characters of want missing from got or out of order: the edit distance of
// a plain longest-common-subsequence comparison, counted on want's side.
std::int64_t LostOrReordered(const std::string& want, const std::string& got) {
    std::vector<int> prev(got.size() + 1, 0), cur(got.size() + 1, 0);
    for (std::size_t i = 1; i <= want.size(); ++i) {
        for (std::size_t j = 1; j <= got.size(); ++j) {
            cur[j] = want[i - 1] == got[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
        }
        std::swap(prev, cur);
    }
    return std::int64_t(want.size()) - prev[got.size()];
}

// Where got first differs from want, with a few characters of each from there.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) {
        ++at;
    }
    return "from character " + std::to_string(at) + " on, wanted '" + want.substr(at, 20) +
           "', got '" + got.substr(std::min(at, got.size()), 20) + "' (" +
           std::to_string(got.size()) + " characters of " + std::to_string(want.size()) + ")";
}

// A change of the box's text: when, and the number of characters it then held.
struct BoxChange {
    std::int64_t Ns = 0;
    std::int64_t Count = 0;
};

// The changes a part of the box's log records.
std::vector<BoxChange> Changes(const std::string& log) {
    std::vector<BoxChange> changes;
    std::size_t at = 0;
    while (at < log.size()) {
        const std::size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        char* count = nullptr;
        char* rest = nullptr;
        BoxChange c;
        c.Ns = std::strtoll(line.c_str(), &count, 10);
        c.Count = std::strtoll(count, &rest, 10);
        if (rest != count) {
            changes.push_back(c);
        }
        at = end + 1;
    }
    return changes;
}

// One desktop for all the benchmarks: Xvfb, a notification area, the Qt box,
// the main program (started again when a benchmark wants other settings).
class Bench {
public:
    static Bench& Get() {
        static Bench bench;
        return bench;
    }
    // Ready with the settings (besides "Text Method" 0).
    bool Ready(const Settings& settings) {
        if (!ready_) {
            return false;
        }
        if (running_ && settings == settings_) {
            return true;
        }
        // The program saves its settings when it closes: it goes first.
        desk_.StopTavlet();
        bool ok = true;
        // Back to the defaults first, also when the program was ended for raw
        // typing, then the wanted values.
        for (const auto& [name, value] : settings_) {
            (void)value;
            ok = ok && desk_.Set(name, Default(name));
        }
        for (const auto& [name, value] : settings) {
            ok = ok && desk_.Set(name, value);
        }
        running_ = ok && desk_.StartTavlet({"/HIDE", "/F", file_});
        settings_ = settings;
        Settle();
        return running_;
    }
    // Raw typing: the main program ends, so that it does not take the keys
    // for the user's and slow the desktop down.
    bool ReadyWithoutProgram() {
        if (!ready_) {
            return false;
        }
        if (running_) {
            desk_.StopTavlet();
            running_ = false;
            Settle();
        }
        return true;
    }
    // The main program on another file, for a measurement of its own; the
    // next Ready starts it again on the benchmarks' file.
    bool StartOn(const std::string& file) {
        if (!ready_) {
            return false;
        }
        desk_.StopTavlet();
        running_ = desk_.StartTavlet({"/HIDE", "/F", file}, 60000);
        const bool started = running_;
        running_ = false;
        Settle();
        return started;
    }
    int TavletPid() { return desk_.Tavlet() ? desk_.Tavlet()->Pid() : -1; }
    const std::string& File() const { return file_; }
    TavletDesktop& Desk() { return desk_; }
    TargetWindow& Box() { return *box_; }
    ::Display* X() { return x_; }

    // Types all but the last key of an abbreviation as the user does, then
    // injects the last one; nanoseconds from that injection until the box
    // holds want and has not changed since, or -1 with the characters lost or
    // out of order added to lost and Failure() saying what went wrong.
    // typing: the nanoseconds of the replacement's own typing, from the moment
    // the box held the text with the abbreviation erased.
    std::int64_t Expand(const std::string& abbreviation, const std::string& want,
                        std::int64_t* lost = nullptr, std::int64_t* typing = nullptr) {
        const std::string before = box_->Text();
        const std::string typed = "\n" + abbreviation.substr(0, abbreviation.size() - 1);
        desk_.Type(typed, 2);
        if (!box_->WaitFor(before + typed, 5000)) {
            return Fail("the box did not take the abbreviation's first keys");
        }
        // Everything typed so far handled, by the box and by the program.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const std::string expected = before + "\n" + want;
        const std::string lastKey = abbreviation.substr(abbreviation.size() - 1);
        const KeyCode last = XKeysymToKeycode(x_, XStringToKeysym(lastKey.c_str()));
        // The abbreviation's last key arrives and all its keys go.
        NewChanges();
        const std::int64_t erased = lastCount_ + 1 - std::int64_t(abbreviation.size());
        const std::int64_t start = MonotonicNs();
        XTestFakeKeyEvent(x_, last, True, CurrentTime);
        XTestFakeKeyEvent(x_, last, False, CurrentTime);
        XFlush(x_);
        if (!box_->WaitFor(expected, 20000)) {
            const std::string got = box_->Text();
            const std::string line = got.substr(std::min(got.size(), before.size() + 1));
            const std::int64_t missing = LostOrReordered(want, line);
            if (lost) {
                *lost += missing;
            }
            return Fail("the text that arrived differs: " + std::to_string(missing) +
                        " characters lost or out of order; " + FirstDifference(want, line));
        }
        const std::int64_t arrived = MonotonicNs();
        if (!desk_.WaitPlaybackOver()) {
            return Fail("the playback did not end");
        }
        if (MonotonicNs() - arrived > 1'000'000'000) {
            ++LateEnds;
        }
        const std::int64_t end = std::atoll(ReadFile(box_->Path() + ".time").c_str());
        const std::vector<BoxChange> changes = NewChanges();
        if (typing) {
            *typing = -1;
            for (const BoxChange& c : changes) {
                if (c.Ns >= start && c.Count == erased) {
                    *typing = end - c.Ns;
                    break;
                }
            }
            if (*typing < 0) {
                return Fail("the box's log shows no change to the line with the abbreviation "
                            "erased");
            }
        }
        return end - start;
    }

    enum class Outcome { Expanded, NotExpanded, WrongText };

    // Types a line break, name and the completing space as a user's keyboard
    // does (each key held 10 ms, 20 ms a key), in suffix mode with Retype:
    // whether the line then holds want and the space, or the abbreviation as
    // typed, or something else (its characters lost or out of order added to
    // lost). typing: nanoseconds of the replacement's own typing, from the
    // moment the box held the line with the abbreviation erased; firstKey:
    // from that moment to its first character.
    Outcome TypedExpansion(const std::string& name, const std::string& want, std::int64_t* lost,
                           std::int64_t* typing, std::int64_t* firstKey = nullptr) {
        NewChanges();
        const std::int64_t erased = lastCount_ + 1;
        const std::string before = box_->Text();
        for (char c : "\n" + name + " ") {
            desk_.Keyboard().Hold(c == '\n'  ? "Return"
                                  : c == ' ' ? "space"
                                             : std::string(1, c),
                                  10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string expected = before + "\n" + want + " ";
        if (!box_->WaitFor(expected, 10000)) {
            const std::string got = box_->Text();
            const std::string line = got.substr(std::min(got.size(), before.size() + 1));
            if (got == before + "\n" + name + " ") {
                Report("'" + name + " ' did not expand");
                return Outcome::NotExpanded;
            }
            *lost += LostOrReordered(want + " ", line);
            Report("'" + name + " ' expanded wrong: " + FirstDifference(want + " ", line));
            return Outcome::WrongText;
        }
        const std::int64_t arrived = MonotonicNs();
        if (!desk_.WaitPlaybackOver()) {
            Report("'" + name + " ': the playback did not end");
            return Outcome::WrongText;
        }
        if (MonotonicNs() - arrived > 1'000'000'000) {
            ++LateEnds;
        }
        // The last change is the retyped space: the text ends one before it.
        const std::vector<BoxChange> changes = NewChanges();
        *typing = -1;
        const std::int64_t typed = erased + std::int64_t(name.size()) + 1;
        bool complete = false;
        for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
            complete = complete || changes[i].Count == typed;
            if (complete && changes[i].Count == erased) {
                for (std::size_t j = i + 1; j < changes.size(); ++j) {
                    if (changes[j].Count == erased + std::int64_t(want.size())) {
                        *typing = changes[j].Ns - changes[i].Ns;
                        break;
                    }
                }
                if (firstKey) {
                    *firstKey = changes[i + 1].Ns - changes[i].Ns;
                }
                break;
            }
        }
        return Outcome::Expanded;
    }

    const std::string& Failure() const { return failure_; }

private:
    // A failure of TypedExpansion, with the hook's state, on the error
    // output as it happens.
    void Report(const std::string& what) {
        std::fprintf(stderr, "%s (InUse %d, %u injected keys not reported yet)\n", what.c_str(),
                     int(platform::LoadFlag(desk_.Hook().InUse)), desk_.InjectedPending());
    }

    std::int64_t Fail(std::string why) {
        failure_ = std::move(why);
        return -1;
    }

    // The desktop at rest before a measurement, as it is when a user types:
    // after the main program starts or ends, the notification area embeds or
    // drops its icon and the program loads its files. Measured 300 ms after
    // that, the median ratio of the playback to raw typing came out 1.08 to
    // 1.11 in five runs; after 1.5 s, 1.03 to 1.08 in eight.
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); }

    // The box's changes logged since the last call, whole lines only.
    std::vector<BoxChange> NewChanges() {
        std::ifstream log(box_->Path() + ".log", std::ios::binary);
        log.seekg(std::streamoff(logRead_));
        std::string tail{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
        tail.resize(tail.rfind('\n') == std::string::npos ? 0 : tail.rfind('\n') + 1);
        logRead_ += tail.size();
        std::vector<BoxChange> changes = Changes(tail);
        if (!changes.empty()) {
            lastCount_ = changes.back().Count;
        }
        return changes;
    }

    static std::string Default(const std::string& name) {
        if (name == "Use Suffix") {
            return "0";
        }
        if (name == "Retype") {
            return "1";
        }
        return name == "Text Method" ? "1" : "300";
    }

    Bench() {
        // Made first, so that they outlive the summary at the end.
        Samples();
        MemoryMb();
        if (!desk_.Running()) {
            return;
        }
        ready_ = desk_.Add(file_, "twenty", Twenty) &&
                 desk_.Add(file_, "long", Stored(LongText())) &&
                 desk_.Add(file_, "lng", Stored(LongText())) && desk_.Add(file_, "sig", Twenty) &&
                 desk_.Set("Text Method", "0");
        box_ = std::make_unique<TargetWindow>(TargetWindow::Program{QT_TYPING_TARGET}, "Bench Box");
        x_ = XOpenDisplay(nullptr);
        ready_ = ready_ && box_->Ready() && x_ != nullptr;
    }
    ~Bench() {
        if (x_) {
            XCloseDisplay(x_);
        }
        PrintSummary();
    }

    // With a notification area, as on a desktop: the tray icon shows the
    // "running" picture during each playback.
    TavletDesktop desk_{true};
    const std::string file_ = (desk_.Home() / "bench.tvx").string();
    std::unique_ptr<TargetWindow> box_;
    ::Display* x_ = nullptr;
    bool ready_ = false;
    bool running_ = false;
    Settings settings_;
    // How far the box's log has been read, and the number of characters the
    // box held at the last change read.
    std::size_t logRead_ = 0;
    std::int64_t lastCount_ = 0;
    std::string failure_;
};

void Abbreviation20(benchmark::State& state, const Settings* settings, const char* name) {
    Bench& b = Bench::Get();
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
std::int64_t TypeRaw(Bench& b, const std::string& text, std::int64_t* lost) {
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
    Bench& b = Bench::Get();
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
    Bench& b = Bench::Get();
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

// 1,000 characters of prose in which no tavlet fires (the prefix never comes,
// and no word is a tavlet's name).
std::string Prose1000() {
    const std::string words = "the quick brown fox jumps over the lazy dog and runs on ";
    std::string text;
    while (text.size() < 1000) {
        text += words;
    }
    text.resize(1000);
    return text;
}

// Raw XTest typing of the 2,000 characters, n times, for Consecutive; false
// when the box did not take them.
bool RawSamples(Bench& b, int n, const char* name) {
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
// before and after the 100.
void Consecutive(benchmark::State& state) {
    Bench& b = Bench::Get();
    if (!RawSamples(b, 5, "Consecutive/RawXTest2000")) {
        state.SkipWithError("the box did not take the raw keys");
        return;
    }
    if (!b.Ready(SuffixNoDelays)) {
        state.SkipWithError("the desktop did not start");
        return;
    }
    const std::string text = LongText();
    NotExpandedCount = 0;
    for (auto _ : state) {
        const std::int64_t start = MonotonicNs();
        for (const bool isLong : {true, false}) {
            std::int64_t typing = -1;
            std::int64_t firstKey = -1;
            switch (b.TypedExpansion(isLong ? "lng" : "sig", isLong ? text : Twenty,
                                     &ConsecutiveLost, &typing, &firstKey)) {
            case Bench::Outcome::Expanded:
                if (isLong && typing > 0) {
                    Samples()["Consecutive/Text2000"].push_back(double(typing) / 1e6);
                    Samples()["Consecutive/Text2000/FirstKey"].push_back(double(firstKey) / 1e6);
                }
                break;
            case Bench::Outcome::NotExpanded:
                ++NotExpandedCount;
                break;
            case Bench::Outcome::WrongText:
                ++WrongTextCount;
                break;
            }
        }
        state.SetIterationTime(double(MonotonicNs() - start) / 1e9);
    }
    state.counters["not_expanded"] = NotExpandedCount;
    state.counters["wrong_text"] = WrongTextCount;
    state.counters["lost_or_reordered"] = double(ConsecutiveLost);
    if (!RawSamples(b, 5, "Consecutive/RawXTest2000")) {
        state.SkipWithError("the box did not take the raw keys");
    }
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
    Bench& b = Bench::Get();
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
BENCHMARK(BusyTypist)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
std::int64_t EraseAndTypeRaw(Bench& b, const std::string& abbreviation) {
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
    Bench& b = Bench::Get();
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
    Bench& b = Bench::Get();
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
        TTavletHead head;
        head.Name.Assign("tv" + std::to_string(mixed));
        head.Enabled = 1;
        head.CaseMode = 1;
        head.UseGlobal = 1;
        head.CategoryId = id % 10;
        file.AddTavlet(id, head, "Replacement text number " + std::to_string(id) + " here.",
                       "Notes about tavlet " + std::to_string(id), 46000.0 + mixed / 1000.0);
    }
    file.Write(path);
    return path;
}

// The resident memory, once it has stopped growing, of the program started
// on the file; -1 when it did not start.
double SettledRssMb(Bench& b, const std::string& file) {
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
    Bench& b = Bench::Get();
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

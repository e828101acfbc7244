/*
 * Runs the one desktop the typing benchmarks share. Get makes the instance on first use; its
 * constructor adds four tavlets to the benchmarks' file, opens the Qt box and an X display, and
 * sets ready_. Ready restarts the main program only when the wanted settings differ from the
 * current ones. Expand and TypedExpansion type into the box and wait for the wanted text. They
 * derive their times from the box's ".log" and ".time" files. NewChanges reads that log
 * incrementally through logRead_ and lastCount_, so every measurement first calls it to skip older
 * lines. Every start or stop of the program is followed by Settle.
 */
#include "TypingBench.h"
#include "TypingFigures.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace tavlets::bench {

using namespace tavlets::testing;

namespace {

// The changes a part of the box's log records.
std::vector<BoxChange> Changes(const std::string& log) {
    // Each log line is "<ns> <count>"; for example, "1234 56" gives Ns 1234 and Count 56. A line
    // whose second number does not parse, such as an empty line, is skipped.
    std::vector<BoxChange> changes;
    std::size_t at = 0;
    while (at < log.size()) {
        // A last line without a line break runs to the end of the log.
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

} // namespace

TypingBench& TypingBench::Get() {
    static TypingBench bench;
    return bench;
}

bool TypingBench::Ready(const Settings& settings) {
    if (!ready_) {
        return false;
    }
    // The settings are compared as an ordered list, so the same values listed in another order
    // still cause a restart.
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
    // Because of &&, a failed Set leaves the program stopped and running_ false, and the next
    // Ready tries again.
    running_ = ok && desk_.StartTavlet({"/HIDE", "/F", file_});
    settings_ = settings;
    Settle();
    return running_;
}

bool TypingBench::ReadyWithoutProgram() {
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

bool TypingBench::StartOn(const std::string& file) {
    if (!ready_) {
        return false;
    }
    desk_.StopTavlet();
    running_ = desk_.StartTavlet({"/HIDE", "/F", file}, 60000);
    const bool started = running_;
    // Cleared so that the next Ready starts the program again on file_, even with unchanged
    // settings.
    running_ = false;
    Settle();
    return started;
}

std::int64_t TypingBench::Expand(const std::string& abbreviation, const std::string& want,
                                 std::int64_t* lost, std::int64_t* typing) {
    const std::string before = box_->Text();
    // Begins with a line break so the abbreviation starts a fresh line, and leaves out the last
    // key. For example, "//long" is typed as "\n//lon".
    const std::string typed = "\n" + abbreviation.substr(0, abbreviation.size() - 1);
    desk_.Type(typed, 2);
    if (!box_->WaitFor(before + typed, 5000)) {
        return Fail("the box did not take the abbreviation's first keys");
    }
    // Everything typed so far handled, by the box and by the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::string expected = before + "\n" + want;
    const std::string lastKey = abbreviation.substr(abbreviation.size() - 1);
    // XStringToKeysym takes a keysym name, which for a letter or digit is the character itself.
    const KeyCode last = XKeysymToKeycode(x_, XStringToKeysym(lastKey.c_str()));
    // The abbreviation's last key arrives and all its keys go.
    NewChanges();
    // This is the count with the whole abbreviation removed. For example, a box with 100
    // characters that gets "\n//lon" logs 106; for "//long" (6 characters), erased is 106 + 1 - 6
    // = 101.
    const std::int64_t erased = lastCount_ + 1 - std::int64_t(abbreviation.size());
    const std::int64_t start = MonotonicNs();
    XTestFakeKeyEvent(x_, last, True, CurrentTime);
    XTestFakeKeyEvent(x_, last, False, CurrentTime);
    XFlush(x_);
    if (!box_->WaitFor(expected, 20000)) {
        const std::string got = box_->Text();
        // The text after the added line break; min keeps substr in range if the box holds less
        // than before.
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
    // The box writes this end time, and it is subtracted from MonotonicNs values, so it must be
    // taken on the same clock.
    const std::int64_t end = std::atoll(ReadFile(box_->Path() + ".time").c_str());
    const std::vector<BoxChange> changes = NewChanges();
    if (typing) {
        *typing = -1;
        for (const BoxChange& c : changes) {
            // The first change after the injection that shows the abbreviation erased marks where
            // the replacement's own typing begins.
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

TypingBench::Outcome TypingBench::TypedExpansion(const std::string& name, const std::string& want,
                                                 std::int64_t* lost, std::int64_t* typing,
                                                 std::int64_t* firstKey) {
    NewChanges();
    // After expansion the line holds only the line break typed below, so the erased count is
    // lastCount_ + 1.
    const std::int64_t erased = lastCount_ + 1;
    const std::string before = box_->Text();
    for (char c : "\n" + name + " ") {
        desk_.Keyboard().Hold(c == '\n' ? "Return" : c == ' ' ? "space" : std::string(1, c), 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string expected = before + "\n" + want + " ";
    if (!box_->WaitFor(expected, 10000)) {
        const std::string got = box_->Text();
        const std::string line = got.substr(std::min(got.size(), before.size() + 1));
        // The box holding exactly the typed abbreviation and space means the program did not
        // react.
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
    // This is the count with the full abbreviation and space typed. For example, with erased 51
    // and "sig", typed is 51 + 3 + 1 = 55.
    const std::int64_t typed = erased + std::int64_t(name.size()) + 1;
    bool complete = false;
    // Stopping one short keeps the retyped space out of the search and ensures changes[i + 1]
    // exists.
    for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
        // The erased count is only accepted once the full line has been seen. This skips the
        // identical count logged right after the line break.
        complete = complete || changes[i].Count == typed;
        if (complete && changes[i].Count == erased) {
            for (std::size_t j = i + 1; j < changes.size(); ++j) {
                // The typing ends when the count reaches erased plus the text length; for example,
                // 51 + 20 = 71 for Twenty.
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
    // Returns Expanded even when no timing could be found and typing stays -1.
    return Outcome::Expanded;
}

void TypingBench::Report(const std::string& what) {
    std::fprintf(stderr, "%s (InUse %d, %u injected keys not reported yet)\n", what.c_str(),
                 int(platform::LoadFlag(desk_.Hook().InUse)), desk_.InjectedPending());
}

std::int64_t TypingBench::Fail(std::string why) {
    failure_ = std::move(why);
    return -1;
}

std::vector<BoxChange> TypingBench::NewChanges() {
    std::ifstream log(box_->Path() + ".log", std::ios::binary);
    log.seekg(std::streamoff(logRead_));
    std::string tail{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    // Cut at the last line break so a half-written line is not parsed. logRead_ advances by whole
    // lines only, so the rest of that line is read on the next call.
    tail.resize(tail.rfind('\n') == std::string::npos ? 0 : tail.rfind('\n') + 1);
    logRead_ += tail.size();
    std::vector<BoxChange> changes = Changes(tail);
    if (!changes.empty()) {
        lastCount_ = changes.back().Count;
    }
    return changes;
}

std::string TypingBench::Default(const std::string& name) {
    if (name == "Use Suffix") {
        return "0";
    }
    if (name == "Retype") {
        return "1";
    }
    // Any name other than the three above gets 300. Because of this, "Text Method" 0, which the
    // constructor sets, goes back to 1 only if a benchmark listed it.
    return name == "Text Method" ? "1" : "300";
}

TypingBench::TypingBench() {
    // Made first, so that they outlive the summary at the end.
    Samples();
    MemoryMb();
    if (!desk_.Running()) {
        return;
    }
    // Adds four tavlets. "long" and "lng" both hold the 2,000-character text with CR LF line
    // breaks; the first failure stops the rest.
    ready_ = desk_.Add(file_, "twenty", Twenty) && desk_.Add(file_, "long", Stored(LongText())) &&
             desk_.Add(file_, "lng", Stored(LongText())) && desk_.Add(file_, "sig", Twenty) &&
             desk_.Set("Text Method", "0");
    box_ =
        std::make_unique<TargetWindow>(TargetWindow::Program{QT_TYPING_TARGET}, "TypingBench Box");
    x_ = XOpenDisplay(nullptr);
    ready_ = ready_ && box_->Ready() && x_ != nullptr;
}

TypingBench::~TypingBench() {
    if (x_) {
        XCloseDisplay(x_);
    }
    PrintSummary();
}

void TypingBench::Settle() {
    // The reason for the 1.5 s wait is given with the declaration.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

} // namespace tavlets::bench

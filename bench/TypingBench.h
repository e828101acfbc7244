#pragma once
// The desktop the typing benchmarks share: Xvfb, a notification area, a Qt
// text box as the target, and the real main program started with the
// settings a benchmark asks for.

#include "../tests/e2e/TavletDesktop.h"
#include "TypingTexts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace tavlets::bench {

// A change of the box's text: when, and the number of characters it then held.
struct BoxChange {
    std::int64_t Ns = 0;
    std::int64_t Count = 0;
};

// One desktop for all the benchmarks: Xvfb, a notification area, the Qt box,
// the main program (started again when a benchmark wants other settings).
class TypingBench {
public:
    static TypingBench& Get();
    // Ready with the settings (besides "Text Method" 0).
    bool Ready(const Settings& settings);
    // Raw typing: the main program ends, so that it does not take the keys
    // for the user's and slow the desktop down.
    bool ReadyWithoutProgram();
    // The main program on another file, for a measurement of its own; the
    // next Ready starts it again on the benchmarks' file.
    bool StartOn(const std::string& file);
    int TavletPid() { return desk_.Tavlet() ? desk_.Tavlet()->Pid() : -1; }
    const std::string& File() const { return file_; }
    testing::TavletDesktop& Desk() { return desk_; }
    testing::TargetWindow& Box() { return *box_; }
    _XDisplay* X() { return x_; }

    // Types all but the last key of an abbreviation as the user does, then
    // injects the last one; nanoseconds from that injection until the box
    // holds want and has not changed since, or -1 with the characters lost or
    // out of order added to lost and Failure() saying what went wrong.
    // typing: the nanoseconds of the replacement's own typing, from the moment
    // the box held the text with the abbreviation erased.
    std::int64_t Expand(const std::string& abbreviation, const std::string& want,
                        std::int64_t* lost = nullptr, std::int64_t* typing = nullptr);

    enum class Outcome { Expanded, NotExpanded, WrongText };

    // Types a line break, name and the completing space as a user's keyboard
    // does (each key held 10 ms, 20 ms a key), in suffix mode with Retype:
    // whether the line then holds want and the space, or the abbreviation as
    // typed, or something else (its characters lost or out of order added to
    // lost). typing: nanoseconds of the replacement's own typing, from the
    // moment the box held the line with the abbreviation erased; firstKey:
    // from that moment to its first character.
    Outcome TypedExpansion(const std::string& name, const std::string& want, std::int64_t* lost,
                           std::int64_t* typing, std::int64_t* firstKey = nullptr);

    const std::string& Failure() const { return failure_; }

private:
    // A failure of TypedExpansion, with the hook's state, on the error
    // output as it happens.
    void Report(const std::string& what);

    std::int64_t Fail(std::string why);

    // The desktop at rest before a measurement, as it is when a user types:
    // after the main program starts or ends, the notification area embeds or
    // drops its icon and the program loads its files. Measured 300 ms after
    // that, the median ratio of the playback to raw typing came out 1.08 to
    // 1.11 in five runs; after 1.5 s, 1.03 to 1.08 in eight.
    static void Settle();

    // The box's changes logged since the last call, whole lines only.
    std::vector<BoxChange> NewChanges();

    static std::string Default(const std::string& name);

    TypingBench();
    ~TypingBench();

    // With a notification area, as on a desktop: the tray icon shows the
    // "running" picture during each playback.
    testing::TavletDesktop desk_{true};
    const std::string file_ = (desk_.Home() / "bench.tvx").string();
    std::unique_ptr<testing::TargetWindow> box_;
    _XDisplay* x_ = nullptr;
    bool ready_ = false;
    bool running_ = false;
    Settings settings_;
    // How far the box's log has been read, and the number of characters the
    // box held at the last change read.
    std::size_t logRead_ = 0;
    std::int64_t lastCount_ = 0;
    std::string failure_;
};

} // namespace tavlets::bench

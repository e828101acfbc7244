#pragma once
// Tavlet rows and a recording host for the engine's tests.

#include "common/TMemRecArray.h"
#include "engine/TIntakeHost.h"
#include "engine/TKeyIntake.h"
#include "platform/fake/FakePlatform.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavlets::test {

inline TMemRec Tavlet(std::string_view name, std::string_view replacement) {
    TMemRec rec;
    rec.Name.Assign(name);
    rec.Enabled = 1;
    rec.SetReplacement(replacement);
    rec.UseGlobal = 1;
    rec.CaseMode = 3;
    rec.GlobalScope = 1;
    return rec;
}

// Adds a Replace-Word form: letter index form (0..11), the word put in for base.
inline TMemRec WithForm(TMemRec rec, std::string_view base, int form, std::string_view text) {
    rec.BaseWord.Assign(base);
    rec.SuffixMask |= std::uint16_t(1u << form);
    rec.SuffixText[form].Assign(text);
    return rec;
}

inline TMemRec WithScope(TMemRec rec, std::string_view title, std::uint32_t flags) {
    rec.GlobalScope = 0;
    TScopeRec entry;
    entry.Title.Assign(title);
    entry.Flags = flags;
    rec.Scopes.push_back(entry);
    return rec;
}

inline TMemRec WithCase(TMemRec rec, int caseMode, bool noLower = false) {
    rec.UseGlobal = 0;
    rec.CaseMode = std::uint16_t(caseMode);
    rec.NoLower = noLower ? 1 : 0;
    return rec;
}

// The waits and sleeps before which key events were still held back in a
// batch (the log's "flush" lines show where they went out), and one more when
// some were never sent at all.
inline int KeysHeldAcrossWaits(const fake::EventLog& log) {
    int held = 0, faults = 0;
    for (const std::string& line : log.Lines(false, true)) {
        if (line.starts_with("down ") || line.starts_with("up ")) {
            ++held;
        } else if (line == "flush") {
            held = 0;
        } else if (held > 0 && (line.starts_with("delay ") || line.starts_with("sleep "))) {
            ++faults;
        }
    }
    return faults + (held > 0 ? 1 : 0);
}

// Records what the intake asks of the program. Like the hook library seeing
// the playback's end key, a playback clears the shared InUse when it ends.
class RecordingHost : public engine::TIntakeHost {
public:
    explicit RecordingHost(platform::SharedHookMemory& hook) : hook_(hook) {}

    void ExecuteTavlet(const engine::TPreparedTavlet& tavlet) override {
        running_.push_back(runningNow_);
        played.push_back(tavlet);
        if (onExecute) {
            onExecute();
        }
        platform::StoreFlag(hook_.Data().InUse, 0);
    }
    void RetypeSuffix(std::uint8_t lastTrigger, std::uint32_t keyDelay) override {
        retyped.push_back({lastTrigger, keyDelay});
    }
    void PlaybackRunning(bool running) override { runningNow_ = running; }
    void ShowHint(const engine::THint& hint) override { hints.push_back(hint); }

    std::vector<engine::TPreparedTavlet> played;
    std::vector<std::pair<int, std::uint32_t>> retyped;
    std::vector<engine::THint> hints;
    std::function<void()> onExecute;
    bool RunningNow() const { return runningNow_; }
    bool AllPlayedWhileRunning() const {
        for (bool r : running_) {
            if (!r) {
                return false;
            }
        }
        return true;
    }

private:
    platform::SharedHookMemory& hook_;
    bool runningNow_ = false;
    std::vector<bool> running_;
};

// One open file (or more), the fakes, and the intake over them.
struct EngineRig {
    fake::FakePlatform p;
    engine::TEngineServices services{p.keys, p.clock, p.clipboard, p.window, p.hook};
    engine::TEngineSettings settings;
    std::vector<TMemRecArray> files = std::vector<TMemRecArray>(1);
    engine::TTavletFinder finder;
    RecordingHost host{p.hook};
    engine::TKeyIntake intake{settings, finder, services, host};

    void Add(const TMemRec& rec, int file = 0) { files[std::size_t(file)].AddRec(rec); }
    // Call once the rows are in place.
    void Open() {
        finder.Clear();
        for (const TMemRecArray& f : files) {
            finder.AddFile(f);
        }
    }
    // '\r' is Enter; '\b' backspace.
    void Type(std::string_view text) {
        for (char c : text) {
            intake.IncomingTVKey(static_cast<std::uint8_t>(c));
        }
    }
    std::string Played() const {
        return host.played.empty() ? std::string("<none>") : host.played.back().CurReplacement;
    }
    int Backspaces() const { return p.log.CountDown(platform::vk::Back); }
};

} // namespace tavlets::test

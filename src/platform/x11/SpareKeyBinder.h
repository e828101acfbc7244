#pragma once
// Keysyms the layout lacks, bound to spare keycodes. All of a run's keysyms
// are bound in one go before its keys are sent, and they stay bound after the
// run: a keycode gets another keysym only when a later run needs more keysyms
// than the free keycodes hold, and then the keycode used longest ago goes,
// never one the current run uses. A client looks the keymap up again when it
// handles a mapping change, so a keycode rebound while its key events still
// wait in the target's queue would type the wrong character: a keycode whose
// last key is more recent than the reuse wait is rebound only after the rest
// of that wait.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <vector>
#include <xkbcommon/xkbcommon.h>

struct _XDisplay;

namespace tavlets::platform::x11 {

class SpareKeyBinder {
public:
    using Wait = std::function<void(std::chrono::microseconds)>;

    SpareKeyBinder(_XDisplay* display, std::vector<xkb_keycode_t> spare,
                   std::chrono::microseconds reuseWait = {}, Wait wait = {})
        : display_(display), spare_(std::move(spare)), reuseWait_(reuseWait),
          wait_(std::move(wait)) {}
    ~SpareKeyBinder() { Restore(); }
    SpareKeyBinder(const SpareKeyBinder&) = delete;
    SpareKeyBinder& operator=(const SpareKeyBinder&) = delete;

    // Binds those of syms that are not bound yet, in as few mapping changes
    // as the keycodes allow, then waits for the server; they count as used by
    // this run. False when the keycodes ran out (the rest stays unbound).
    bool Bind(const std::vector<xkb_keysym_t>& syms);

    // The keycode bound to sym; 0 when it is not bound.
    xkb_keycode_t KeycodeOf(xkb_keysym_t sym) const;
    // The key of sym is typed now: it stays bound for the rest of the run.
    void Use(xkb_keysym_t sym);
    // The run is over: its keycodes may go to other keysyms from now on.
    void EndRun();

    // How many keysyms are bound now, and how many keycodes are unbound.
    std::size_t Bound() const { return bound_.size(); }
    std::size_t Free() const { return spare_.size() - bound_.size(); }
    bool IsBoundKeycode(xkb_keycode_t key) const { return slots_.count(key) != 0; }
    const std::map<xkb_keysym_t, xkb_keycode_t>& Bindings() const { return bound_; }

    // Whether a mapping change reported with this serial (the request the
    // server had taken last) is one of the last changes this binder made.
    bool MadeChange(unsigned long serial) const;

    // Gives every bound keycode its empty mapping back.
    void Restore();
    // How long until the target has surely read the keys of every bound
    // keycode (the reuse wait after the last key); 0 when that time is past.
    std::chrono::microseconds UntilAllReusable() const;

    // The spare keycodes after a mapping change that kept the bindings (the
    // bound keycodes stay among them).
    void SetSpare(std::vector<xkb_keycode_t> spare);
    // The mapping was replaced (another layout): the bindings are gone with it.
    void Reset(std::vector<xkb_keycode_t> spare);

private:
    struct Slot {
        xkb_keysym_t sym = 0;
        std::chrono::steady_clock::time_point lastUse;
        bool inRun = false;
    };
    // A keycode for a new keysym: a free one, else the one used longest ago
    // outside this run (after the rest of the reuse wait); 0 when none.
    xkb_keycode_t TakeKeycode();
    void Write(xkb_keycode_t first, const std::vector<unsigned long>& syms);

    _XDisplay* display_;
    std::vector<xkb_keycode_t> spare_;
    std::chrono::microseconds reuseWait_;
    Wait wait_;
    std::map<xkb_keysym_t, xkb_keycode_t> bound_;
    // The requests of its last mapping changes.
    std::array<unsigned long, 8> ownChanges_{};
    std::size_t nextOwn_ = 0;
    std::map<xkb_keycode_t, Slot> slots_;
};

} // namespace tavlets::platform::x11

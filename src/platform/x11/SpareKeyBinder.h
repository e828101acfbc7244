#pragma once
// Keysyms the layout lacks, bound to spare keycodes for a run of text. All of
// a run's keysyms are bound in one go before its keys are sent, and the old
// mapping comes back only when the run is over and the target has had time
// to read its key events: a client looks the keymap up again when it handles
// a mapping change, so a keycode rebound while its key events wait in the
// target's queue would type the wrong character.

#include <cstddef>
#include <map>
#include <vector>
#include <xkbcommon/xkbcommon.h>

struct _XDisplay;

namespace tavlets::platform::x11 {

class SpareKeyBinder {
public:
    SpareKeyBinder(_XDisplay* display, std::vector<xkb_keycode_t> spare)
        : display_(display), spare_(std::move(spare)) {}
    ~SpareKeyBinder() { Restore(); }
    SpareKeyBinder(const SpareKeyBinder&) = delete;
    SpareKeyBinder& operator=(const SpareKeyBinder&) = delete;

    // Binds those of syms that are not bound yet, in as few mapping changes
    // as the free keycodes allow, then waits for the server. False when the
    // spare keycodes ran out (the rest stays unbound).
    bool Bind(const std::vector<xkb_keysym_t>& syms);

    // The keycode bound to sym; 0 when it is not bound.
    xkb_keycode_t KeycodeOf(xkb_keysym_t sym) const;

    // How many keysyms are bound now, and how many keycodes are left.
    std::size_t Bound() const { return bound_.size(); }
    std::size_t Free() const { return spare_.size() - bound_.size(); }
    bool IsBoundKeycode(xkb_keycode_t key) const;

    // Gives every bound keycode its empty mapping back.
    void Restore();

    // A new set of spare keycodes (after the layout changed); only when nothing is bound.
    void SetSpare(std::vector<xkb_keycode_t> spare);

private:
    void Write(xkb_keycode_t first, const std::vector<unsigned long>& syms);

    _XDisplay* display_;
    std::vector<xkb_keycode_t> spare_;
    std::map<xkb_keysym_t, xkb_keycode_t> bound_;
};

} // namespace tavlets::platform::x11

/*
 * Binds keysyms to spare keycodes by rewriting the keyboard mapping, so a key sender can type
 * keysyms the layout has no key for. bound_ maps a keysym to its keycode and slots_ a keycode to
 * its keysym, last use and whether the current run needs it; Bind, TakeKeycode, Restore and Reset
 * keep the two in step. Keycodes come first from unused spares, then by evicting the least
 * recently used slot outside the run once reuseWait_ has passed since its last use. Write records
 * the request serial of each mapping change so MadeChange can recognise the binder's own changes.
 */
#include "SpareKeyBinder.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <set>
#include <thread>

namespace tavlets::platform::x11 {

namespace {
// Each key carries its keysym on every level of every group, so that neither
// Shift nor the active group changes what it types.
constexpr int SymsPerKeycode = 4;
} // namespace

void SpareKeyBinder::Write(xkb_keycode_t first, const std::vector<unsigned long>& syms) {
    std::vector<KeySym> table;
    // Each keysym is repeated SymsPerKeycode times, so two keysyms give a table of 8 entries, four
    // per keycode.
    for (KeySym sym : syms) {
        table.insert(table.end(), SymsPerKeycode, sym);
    }
    // NextRequest gives the serial the following request will get, which is that of the change;
    // ownChanges_ keeps the last few, overwriting the oldest as nextOwn_ cycles.
    ownChanges_[nextOwn_++ % ownChanges_.size()] = NextRequest(display_);
    XChangeKeyboardMapping(display_, int(first), SymsPerKeycode, table.data(), int(syms.size()));
}

bool SpareKeyBinder::MadeChange(unsigned long serial) const {
    return std::find(ownChanges_.begin(), ownChanges_.end(), serial) != ownChanges_.end();
}

xkb_keycode_t SpareKeyBinder::TakeKeycode() {
    // Spare keycodes that no slot holds come first; SetSpare keeps spare_ in descending order, so
    // the highest free one is taken.
    for (xkb_keycode_t key : spare_) {
        if (!slots_.count(key)) {
            return key;
        }
    }
    auto oldest = slots_.end();
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
        // Only a slot outside the current run may be evicted, the one used longest ago; when every
        // slot is in the run, 0 means no keycode.
        if (!it->second.inRun &&
            (oldest == slots_.end() || it->second.lastUse < oldest->second.lastUse)) {
            oldest = it;
        }
    }
    if (oldest == slots_.end()) {
        return 0;
    }
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - oldest->second.lastUse);
    // A keycode is not rebound before reuseWait_ has passed since its last use: pending requests
    // are flushed, then the rest is waited, through wait_ when it is set. With reuseWait_ 50 ms
    // and a last use 20 ms ago, 30 ms are waited.
    if (since < reuseWait_) {
        XSync(display_, False);
        if (wait_) {
            wait_(reuseWait_ - since);
        } else {
            std::this_thread::sleep_for(reuseWait_ - since);
        }
    }
    const xkb_keycode_t key = oldest->first;
    // The evicted keysym loses its binding in both maps.
    bound_.erase(oldest->second.sym);
    slots_.erase(oldest);
    return key;
}

bool SpareKeyBinder::Bind(const std::vector<xkb_keysym_t>& syms) {
    const auto now = std::chrono::steady_clock::now();
    std::map<xkb_keycode_t, xkb_keysym_t> fresh;
    bool all = true;
    for (xkb_keysym_t sym : syms) {
        // A keysym already bound is only marked as in the run, so a later eviction within this
        // Bind cannot take its keycode.
        if (const auto it = bound_.find(sym); it != bound_.end()) {
            slots_[it->second].inRun = true;
            continue;
        }
        const xkb_keycode_t key = TakeKeycode();
        // With no keycode left the remaining keysyms stay unbound and the result is false; what
        // was bound so far is still written.
        if (key == 0) {
            all = false;
            break;
        }
        fresh[key] = sym;
        bound_[sym] = key;
        slots_[key] = Slot{sym, now, true};
    }
    if (fresh.empty()) {
        return all;
    }
    // One mapping change for each run of consecutive keycodes.
    auto it = fresh.begin();
    while (it != fresh.end()) {
        const xkb_keycode_t first = it->first;
        std::vector<KeySym> run{KeySym(it->second)};
        auto last = it;
        // fresh is ordered by keycode: fresh keycodes 200, 201, 202 and 205 go out as two changes,
        // three keycodes from 200 and one from 205.
        for (++it; it != fresh.end() && it->first == last->first + 1; last = it, ++it) {
            run.push_back(KeySym(it->second));
        }
        Write(first, run);
    }
    // The server has processed the changes before Bind returns.
    XSync(display_, False);
    return all;
}

xkb_keycode_t SpareKeyBinder::KeycodeOf(xkb_keysym_t sym) const {
    const auto it = bound_.find(sym);
    return it == bound_.end() ? 0 : it->second;
}

void SpareKeyBinder::Use(xkb_keysym_t sym) {
    if (const auto it = bound_.find(sym); it != bound_.end()) {
        Slot& slot = slots_[it->second];
        slot.lastUse = std::chrono::steady_clock::now();
        slot.inRun = true;
    }
}

void SpareKeyBinder::EndRun() {
    for (auto& [key, slot] : slots_) {
        slot.inRun = false;
    }
}

void SpareKeyBinder::Restore() {
    if (slots_.empty()) {
        return;
    }
    // Keycodes are collected before the maps are cleared; each run of consecutive ones is written
    // back as NoSymbol.
    std::set<xkb_keycode_t> keys;
    for (const auto& [key, slot] : slots_) {
        keys.insert(key);
    }
    bound_.clear();
    slots_.clear();
    auto it = keys.begin();
    while (it != keys.end()) {
        const xkb_keycode_t first = *it;
        std::vector<KeySym> run{NoSymbol};
        xkb_keycode_t last = first;
        for (++it; it != keys.end() && *it == last + 1; last = *it, ++it) {
            run.push_back(NoSymbol);
        }
        Write(first, run);
    }
    XSync(display_, False);
}

std::chrono::microseconds SpareKeyBinder::UntilAllReusable() const {
    if (slots_.empty()) {
        return {};
    }
    // Time left until the most recently used slot may be rebound; zero with no slots or when
    // reuseWait_ has already passed.
    auto last = slots_.begin()->second.lastUse;
    for (const auto& [key, slot] : slots_) {
        last = std::max(last, slot.lastUse);
    }
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - last);
    return since < reuseWait_ ? reuseWait_ - since : std::chrono::microseconds{};
}

void SpareKeyBinder::SetSpare(std::vector<xkb_keycode_t> spare) {
    // Keycodes still bound stay on the spare list even if the new list leaves them out, so once
    // their slot is gone TakeKeycode can hand them out again.
    for (const auto& [key, slot] : slots_) {
        if (std::find(spare.begin(), spare.end(), key) == spare.end()) {
            spare.push_back(key);
        }
    }
    // Descending order, so TakeKeycode tries the highest keycodes first.
    std::sort(spare.rbegin(), spare.rend());
    spare_ = std::move(spare);
}

void SpareKeyBinder::Reset(std::vector<xkb_keycode_t> spare) {
    // Forgets every binding without writing the mapping, unlike Restore.
    bound_.clear();
    slots_.clear();
    spare_ = std::move(spare);
}

} // namespace tavlets::platform::x11

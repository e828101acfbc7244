#include "SpareKeyBinder.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <set>

namespace tavlets::platform::x11 {

namespace {
// Each key carries its keysym on every level of every group, so that neither
// Shift nor the active group changes what it types.
constexpr int SymsPerKeycode = 4;
} // namespace

void SpareKeyBinder::Write(xkb_keycode_t first, const std::vector<unsigned long>& syms) {
    std::vector<KeySym> table;
    for (KeySym sym : syms) {
        table.insert(table.end(), SymsPerKeycode, sym);
    }
    XChangeKeyboardMapping(display_, int(first), SymsPerKeycode, table.data(), int(syms.size()));
}

bool SpareKeyBinder::Bind(const std::vector<xkb_keysym_t>& syms) {
    std::set<xkb_keycode_t> used;
    for (const auto& [sym, key] : bound_) {
        used.insert(key);
    }
    std::map<xkb_keycode_t, xkb_keysym_t> fresh;
    bool all = true;
    auto next = spare_.begin();
    for (xkb_keysym_t sym : syms) {
        if (bound_.count(sym)) {
            continue;
        }
        while (next != spare_.end() && used.count(*next)) {
            ++next;
        }
        if (next == spare_.end()) {
            all = false;
            break;
        }
        used.insert(*next);
        fresh[*next] = sym;
        bound_[sym] = *next;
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
        for (++it; it != fresh.end() && it->first == last->first + 1; last = it, ++it) {
            run.push_back(KeySym(it->second));
        }
        Write(first, run);
    }
    XSync(display_, False);
    return all;
}

xkb_keycode_t SpareKeyBinder::KeycodeOf(xkb_keysym_t sym) const {
    const auto it = bound_.find(sym);
    return it == bound_.end() ? 0 : it->second;
}

bool SpareKeyBinder::IsBoundKeycode(xkb_keycode_t key) const {
    return std::any_of(bound_.begin(), bound_.end(),
                       [key](const auto& entry) { return entry.second == key; });
}

void SpareKeyBinder::Restore() {
    if (bound_.empty()) {
        return;
    }
    std::set<xkb_keycode_t> keys;
    for (const auto& [sym, key] : bound_) {
        keys.insert(key);
    }
    bound_.clear();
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

void SpareKeyBinder::SetSpare(std::vector<xkb_keycode_t> spare) {
    if (bound_.empty()) {
        spare_ = std::move(spare);
    }
}

} // namespace tavlets::platform::x11

#pragma once
// The compose table of the user's locale (dead keys and compose sequences, as
// the desktop's programs compose them), with one sequence in progress.

#include <xkbcommon/xkbcommon-compose.h>

namespace tavlets::platform::x11 {

class LocaleCompose {
public:
    // Loads the table of LC_ALL, LC_CTYPE or LANG, else of en_US.UTF-8, else
    // of C; without one every keysym stands for itself.
    LocaleCompose();
    ~LocaleCompose();
    LocaleCompose(const LocaleCompose&) = delete;
    LocaleCompose& operator=(const LocaleCompose&) = delete;

    enum class Step {
        Pass,      // no part of a sequence: the keysym stands for itself
        Composing, // a sequence goes on (a dead key waits for the next key)
        Composed,  // a sequence ended in a keysym (result)
        Cancelled, // a sequence ended in nothing
    };
    // A sequence that ends starts the next one afresh.
    Step Feed(xkb_keysym_t sym, xkb_keysym_t* result = nullptr);
    bool Composing() const;
    void Reset();

private:
    xkb_context* context_ = nullptr;
    xkb_compose_table* table_ = nullptr;
    xkb_compose_state* state_ = nullptr;
};

} // namespace tavlets::platform::x11

/*
 * A wrapper over libxkbcommon's compose API: the constructor builds a context, a compose table for
 * the first usable locale and a state over it, and Feed steps that state one keysym at a time,
 * mapping its status onto Step. An object that failed to build stays null; then Feed gives Pass,
 * Composing gives false and Reset does nothing.
 */
#include "LocaleCompose.h"

#include <cstdlib>
#include <initializer_list>

namespace tavlets::platform::x11 {

LocaleCompose::LocaleCompose() {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_) {
        return;
    }
    // LC_ALL, then LC_CTYPE, then LANG, the POSIX order for the character type category; an empty
    // value counts as unset.
    const char* locale = std::getenv("LC_ALL");
    if (!locale || !*locale) {
        locale = std::getenv("LC_CTYPE");
    }
    if (!locale || !*locale) {
        locale = std::getenv("LANG");
    }
    // Null or empty candidates are skipped; the first one that yields a table wins, and without
    // any the state stays null.
    for (const char* candidate : {locale, "en_US.UTF-8", "C"}) {
        if (candidate && *candidate) {
            table_ = xkb_compose_table_new_from_locale(context_, candidate,
                                                       XKB_COMPOSE_COMPILE_NO_FLAGS);
            if (table_) {
                state_ = xkb_compose_state_new(table_, XKB_COMPOSE_STATE_NO_FLAGS);
                return;
            }
        }
    }
}

// Released in reverse order of creation; a null object is skipped.
LocaleCompose::~LocaleCompose() {
    if (state_) {
        xkb_compose_state_unref(state_);
    }
    if (table_) {
        xkb_compose_table_unref(table_);
    }
    if (context_) {
        xkb_context_unref(context_);
    }
}

LocaleCompose::Step LocaleCompose::Feed(xkb_keysym_t sym, xkb_keysym_t* result) {
    // A keysym the table does not accept passes through unchanged.
    if (!state_ || xkb_compose_state_feed(state_, sym) != XKB_COMPOSE_FEED_ACCEPTED) {
        return Step::Pass;
    }
    switch (xkb_compose_state_get_status(state_)) {
    case XKB_COMPOSE_COMPOSING:
        return Step::Composing;
    case XKB_COMPOSE_COMPOSED:
        if (result) {
            *result = xkb_compose_state_get_one_sym(state_);
        }
        // Resetting after a finished or cancelled sequence makes the next keysym start a fresh
        // one.
        xkb_compose_state_reset(state_);
        return Step::Composed;
    case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(state_);
        return Step::Cancelled;
    case XKB_COMPOSE_NOTHING:
        break;
    }
    return Step::Pass;
}

bool LocaleCompose::Composing() const {
    return state_ && xkb_compose_state_get_status(state_) == XKB_COMPOSE_COMPOSING;
}

void LocaleCompose::Reset() {
    if (state_) {
        xkb_compose_state_reset(state_);
    }
}

} // namespace tavlets::platform::x11

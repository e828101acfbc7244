#include "KeyTranslator.h"

#include <cstdlib>

namespace tavlets::platform::x11 {

namespace {

xkb_compose_table* LoadComposeTable(xkb_context* context) {
    const char* locale = std::getenv("LC_ALL");
    if (!locale || !*locale) {
        locale = std::getenv("LC_CTYPE");
    }
    if (!locale || !*locale) {
        locale = std::getenv("LANG");
    }
    for (const char* candidate : {locale, "en_US.UTF-8", "C"}) {
        if (!candidate || !*candidate) {
            continue;
        }
        if (xkb_compose_table* table = xkb_compose_table_new_from_locale(
                context, candidate, XKB_COMPOSE_COMPILE_NO_FLAGS)) {
            return table;
        }
    }
    return nullptr;
}

bool IsModifier(xkb_keysym_t sym) {
    return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) ||
           (sym >= XKB_KEY_ISO_Lock && sym <= XKB_KEY_ISO_Level5_Lock) ||
           sym == XKB_KEY_Mode_switch || sym == XKB_KEY_Num_Lock;
}

} // namespace

KeyTranslator::KeyTranslator(std::unique_ptr<XkbKeymap> keymap) {
    SetKeymap(std::move(keymap));
}

KeyTranslator::~KeyTranslator() {
    if (compose_) {
        xkb_compose_state_unref(compose_);
    }
    if (composeTable_) {
        xkb_compose_table_unref(composeTable_);
    }
    if (state_) {
        xkb_state_unref(state_);
    }
    if (context_) {
        xkb_context_unref(context_);
    }
}

void KeyTranslator::SetKeymap(std::unique_ptr<XkbKeymap> keymap) {
    if (state_) {
        xkb_state_unref(state_);
    }
    keymap_ = std::move(keymap);
    state_ = xkb_state_new(keymap_->Raw());
    if (!composeTable_) {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        composeTable_ = context_ ? LoadComposeTable(context_) : nullptr;
        if (composeTable_) {
            compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
        }
    }
    ResetCompose();
}

void KeyTranslator::ResetCompose() {
    if (compose_) {
        xkb_compose_state_reset(compose_);
    }
}

void KeyTranslator::Apply(unsigned state) {
    xkb_state_update_mask(state_, state & 0xff, 0, 0, 0, 0, (state >> 13) & 3);
}

xkb_keysym_t KeyTranslator::Peek(xkb_keycode_t key, unsigned state) {
    Apply(state);
    return xkb_state_key_get_one_sym(state_, key);
}

KeyTranslator::Result KeyTranslator::Press(xkb_keycode_t key, unsigned state) {
    Result r;
    Apply(state);
    r.Keysym = xkb_state_key_get_one_sym(state_, key);
    r.BaseKeysym = keymap_->KeysymAt(key, 0, (state >> 13) & 3);
    if (r.Keysym == XKB_KEY_NoSymbol || IsModifier(r.Keysym)) {
        r.Composing = compose_ && xkb_compose_state_get_status(compose_) == XKB_COMPOSE_COMPOSING;
        return r;
    }
    if (compose_ && xkb_compose_state_feed(compose_, r.Keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(compose_)) {
        case XKB_COMPOSE_COMPOSING:
            r.Composing = true;
            return r;
        case XKB_COMPOSE_COMPOSED:
            r.Char = xkb_keysym_to_utf32(xkb_compose_state_get_one_sym(compose_));
            xkb_compose_state_reset(compose_);
            return r;
        case XKB_COMPOSE_CANCELLED:
            xkb_compose_state_reset(compose_);
            return r;
        case XKB_COMPOSE_NOTHING:
            break;
        }
    }
    r.Char = xkb_state_key_get_utf32(state_, key);
    return r;
}

} // namespace tavlets::platform::x11

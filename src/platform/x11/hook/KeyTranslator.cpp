#include "KeyTranslator.h"

#include "platform/x11/VirtualKeyKeysyms.h"

namespace tavlets::platform::x11 {

KeyTranslator::KeyTranslator(std::unique_ptr<XkbKeymap> keymap) {
    SetKeymap(std::move(keymap));
}

KeyTranslator::~KeyTranslator() {
    if (state_) {
        xkb_state_unref(state_);
    }
}

void KeyTranslator::SetKeymap(std::unique_ptr<XkbKeymap> keymap) {
    if (state_) {
        xkb_state_unref(state_);
    }
    keymap_ = std::move(keymap);
    state_ = xkb_state_new(keymap_->Raw());
    ResetCompose();
}

void KeyTranslator::ResetCompose() {
    compose_.Reset();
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
    if (r.Keysym == XKB_KEY_NoSymbol || IsModifierKeysym(r.Keysym)) {
        r.Composing = compose_.Composing();
        return r;
    }
    xkb_keysym_t composed = 0;
    switch (compose_.Feed(r.Keysym, &composed)) {
    case LocaleCompose::Step::Composing:
        r.Composing = true;
        return r;
    case LocaleCompose::Step::Composed:
        r.Char = xkb_keysym_to_utf32(composed);
        return r;
    case LocaleCompose::Step::Cancelled:
        return r;
    case LocaleCompose::Step::Pass:
        break;
    }
    r.Char = xkb_state_key_get_utf32(state_, key);
    return r;
}

} // namespace tavlets::platform::x11

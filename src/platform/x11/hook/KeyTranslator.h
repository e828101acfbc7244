#pragma once
// Turns one recorded key press into the character it types, with the
// modifier and group state recorded with that very key (the server's state a
// moment later may already be another group). Dead keys and other compose
// sequences go through xkbcommon's compose table of the user's locale.

#include "platform/x11/LocaleCompose.h"
#include "platform/x11/XkbKeymap.h"

#include <memory>

namespace tavlets::platform::x11 {

class KeyTranslator {
public:
    struct Result {
        xkb_keysym_t Keysym = 0;     // the keysym of the key in the recorded state
        xkb_keysym_t BaseKeysym = 0; // the keysym on the key's first level
        char32_t Char = 0;           // the character typed; 0 = none
        bool Composing = false;      // a dead key waits for its second key
    };

    explicit KeyTranslator(std::unique_ptr<XkbKeymap> keymap);
    ~KeyTranslator();
    KeyTranslator(const KeyTranslator&) = delete;
    KeyTranslator& operator=(const KeyTranslator&) = delete;

    // A new keymap (the layout changed); a pending dead key is dropped.
    void SetKeymap(std::unique_ptr<XkbKeymap> keymap);
    const XkbKeymap& Keymap() const { return *keymap_; }

    // state: the core event's state field (modifiers in bits 0-7, the group
    // in bits 13-14).
    Result Press(xkb_keycode_t key, unsigned state);

    // The keysym of the key without feeding the compose state.
    xkb_keysym_t Peek(xkb_keycode_t key, unsigned state);

    void ResetCompose();

private:
    void Apply(unsigned state);

    std::unique_ptr<XkbKeymap> keymap_;
    xkb_state* state_ = nullptr;
    LocaleCompose compose_;
};

} // namespace tavlets::platform::x11

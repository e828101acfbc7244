#pragma once
// The X server's current keyboard layout, read with xkbcommon: where a keysym
// lives (keycode, group, modifiers), which keycodes are spare, and the keys
// of the virtual-key codes in a group.

#include "platform/VirtualKey.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include <xkbcommon/xkbcommon.h>

struct xcb_connection_t;

namespace tavlets::platform::x11 {

class XkbKeymap {
public:
    // Reads the core keyboard's keymap; nothing (reason in error) without XKB.
    static std::unique_ptr<XkbKeymap> FromServer(xcb_connection_t* connection,
                                                 std::string* error = nullptr);
    // For tests: a keymap from RMLVO names, without a server.
    static std::unique_ptr<XkbKeymap> FromNames(const char* layout, const char* variant = "");
    ~XkbKeymap();
    XkbKeymap(const XkbKeymap&) = delete;
    XkbKeymap& operator=(const XkbKeymap&) = delete;

    xkb_keymap* Raw() const { return keymap_; }
    xkb_layout_index_t Groups() const { return xkb_keymap_num_layouts(keymap_); }

    // The lookups below are remembered, as the keymap never changes; like the
    // rest of the class they are for one thread.

    // A key and the modifiers that type sym in the group, with the locked
    // modifiers (Caps Lock, Num Lock) as given. Only Shift and the third
    // level's modifier are used; nothing when no key of the group can.
    struct Stroke {
        xkb_keycode_t Keycode = 0;
        bool Shift = false;
        bool Level3 = false;
    };
    std::optional<Stroke> Find(xkb_keysym_t sym, xkb_layout_index_t group,
                               xkb_mod_mask_t locked) const;

    // The keycode of a virtual key in the group: by the keysym on the key's
    // first level (letters, digits, named keys), else by the key's place.
    xkb_keycode_t KeycodeOf(VirtualKey key, xkb_layout_index_t group) const;

    // Keycodes of keysym sym on any level of any group.
    std::vector<xkb_keycode_t> KeycodesOfKeysym(xkb_keysym_t sym) const;

    // Keycodes without any keysym, highest first.
    std::vector<xkb_keycode_t> SpareKeycodes() const;

    // The keysym of the key in the state (modifier mask and group).
    xkb_keysym_t KeysymAt(xkb_keycode_t key, xkb_mod_mask_t mods, xkb_layout_index_t group) const;
    // The modifiers the keys set while they are down (Shift, Ctrl, the third
    // level...); the other keys among them set none.
    xkb_mod_mask_t ModsOfKeysDown(std::span<const xkb_keycode_t> keys) const;

    xkb_mod_mask_t ShiftModMask() const { return shiftMask_; }
    xkb_mod_mask_t Level3ModMask() const { return level3Mask_; }
    xkb_mod_mask_t CapsModMask() const { return lockMask_; }
    // Ctrl, Alt and the logo key: with them a key is a shortcut, no character.
    xkb_mod_mask_t ShortcutModMask() const { return shortcutMask_; }
    // Keycodes that press Shift and the third level (0 = none).
    xkb_keycode_t ShiftKey() const { return shiftKey_; }
    xkb_keycode_t Level3Key() const { return level3Key_; }

private:
    XkbKeymap(xkb_context* context, xkb_keymap* keymap);
    xkb_layout_index_t Wrap(xkb_keycode_t key, xkb_layout_index_t group) const;
    bool Produces(xkb_keycode_t key, xkb_layout_index_t group, xkb_mod_mask_t mods,
                  xkb_keysym_t sym) const;
    std::optional<Stroke> Search(xkb_keysym_t sym, xkb_layout_index_t group,
                                 xkb_mod_mask_t locked) const;
    xkb_keycode_t SearchKeycode(VirtualKey key, xkb_layout_index_t group) const;

    xkb_context* context_;
    xkb_keymap* keymap_;
    xkb_state* scratch_;
    xkb_mod_mask_t shiftMask_ = 0;
    xkb_mod_mask_t level3Mask_ = 0;
    xkb_mod_mask_t lockMask_ = 0;
    xkb_mod_mask_t shortcutMask_ = 0;
    xkb_keycode_t shiftKey_ = 0;
    xkb_keycode_t level3Key_ = 0;
    mutable std::map<std::tuple<xkb_keysym_t, xkb_layout_index_t, xkb_mod_mask_t>,
                     std::optional<Stroke>>
        strokes_;
    mutable std::map<std::pair<VirtualKey, xkb_layout_index_t>, xkb_keycode_t> keycodes_;
};

} // namespace tavlets::platform::x11

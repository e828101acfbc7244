#include "XkbKeymap.h"

#include "VirtualKeyKeysyms.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace tavlets::platform::x11 {

std::unique_ptr<XkbKeymap> XkbKeymap::FromServer(xcb_connection_t* connection, std::string* error) {
    auto fail = [&](const char* why) -> std::unique_ptr<XkbKeymap> {
        if (error) {
            *error = why;
        }
        return nullptr;
    };
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        return fail("the X server has no XKB extension");
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) {
        return fail("the X server has no core keyboard");
    }
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) {
        return fail("cannot create an xkbcommon context");
    }
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return fail("cannot read the keyboard layout from the X server");
    }
    return std::unique_ptr<XkbKeymap>(new XkbKeymap(context, keymap));
}

std::unique_ptr<XkbKeymap> XkbKeymap::FromNames(const char* layout, const char* variant) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) {
        return nullptr;
    }
    xkb_rule_names names{"evdev", "pc105", layout, variant, ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<XkbKeymap>(new XkbKeymap(context, keymap));
}

XkbKeymap::XkbKeymap(xkb_context* context, xkb_keymap* keymap)
    : context_(context), keymap_(keymap), scratch_(xkb_state_new(keymap)) {
    auto mask = [&](const char* name) -> xkb_mod_mask_t {
        const xkb_mod_index_t i = xkb_keymap_mod_get_index(keymap_, name);
        return i == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << i;
    };
    shiftMask_ = mask(XKB_MOD_NAME_SHIFT);
    lockMask_ = mask(XKB_MOD_NAME_CAPS);
    shortcutMask_ = mask(XKB_MOD_NAME_CTRL) | mask(XKB_MOD_NAME_ALT) | mask(XKB_MOD_NAME_LOGO);
    // The modifier a key sets: press it in a fresh state and look.
    auto modOfKey = [&](xkb_keycode_t key) -> xkb_mod_mask_t {
        xkb_state* s = xkb_state_new(keymap_);
        xkb_state_update_key(s, key, XKB_KEY_DOWN);
        const xkb_mod_mask_t m = xkb_state_serialize_mods(s, XKB_STATE_MODS_DEPRESSED);
        xkb_state_unref(s);
        return m;
    };
    for (xkb_keycode_t key : KeycodesOfKeysym(XKB_KEY_Shift_L)) {
        shiftKey_ = key;
        break;
    }
    for (xkb_keycode_t key : KeycodesOfKeysym(XKB_KEY_ISO_Level3_Shift)) {
        if (const xkb_mod_mask_t m = modOfKey(key); m != 0 && (m & shiftMask_) == 0) {
            level3Key_ = key;
            level3Mask_ = m;
            break;
        }
    }
}

XkbKeymap::~XkbKeymap() {
    xkb_state_unref(scratch_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

xkb_layout_index_t XkbKeymap::Wrap(xkb_keycode_t key, xkb_layout_index_t group) const {
    const xkb_layout_index_t n = xkb_keymap_num_layouts_for_key(keymap_, key);
    return n == 0 ? 0 : group % n;
}

xkb_keysym_t XkbKeymap::KeysymAt(xkb_keycode_t key, xkb_mod_mask_t mods,
                                 xkb_layout_index_t group) const {
    xkb_state_update_mask(scratch_, mods, 0, 0, 0, 0, group);
    return xkb_state_key_get_one_sym(scratch_, key);
}

xkb_mod_mask_t XkbKeymap::ModsOfKeysDown(std::span<const xkb_keycode_t> keys) const {
    xkb_state* state = xkb_state_new(keymap_);
    if (!state) {
        return 0;
    }
    for (xkb_keycode_t key : keys) {
        xkb_state_update_key(state, key, XKB_KEY_DOWN);
    }
    const xkb_mod_mask_t mods = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED);
    xkb_state_unref(state);
    return mods;
}

bool XkbKeymap::Produces(xkb_keycode_t key, xkb_layout_index_t group, xkb_mod_mask_t mods,
                         xkb_keysym_t sym) const {
    return KeysymAt(key, mods, group) == sym;
}

std::optional<XkbKeymap::Stroke> XkbKeymap::Find(xkb_keysym_t sym, xkb_layout_index_t group,
                                                 xkb_mod_mask_t locked) const {
    const auto key = std::make_tuple(sym, group, locked);
    auto found = strokes_.find(key);
    if (found == strokes_.end()) {
        found = strokes_.emplace(key, Search(sym, group, locked)).first;
    }
    return found->second;
}

std::optional<XkbKeymap::Stroke> XkbKeymap::Search(xkb_keysym_t sym, xkb_layout_index_t group,
                                                   xkb_mod_mask_t locked) const {
    const xkb_keycode_t lo = xkb_keymap_min_keycode(keymap_);
    const xkb_keycode_t hi = xkb_keymap_max_keycode(keymap_);
    for (int withLevel3 = 0; withLevel3 < 2; ++withLevel3) {
        if (withLevel3 && level3Mask_ == 0) {
            break;
        }
        for (xkb_keycode_t key = lo; key <= hi; ++key) {
            const xkb_layout_index_t layout = Wrap(key, group);
            // Does the keysym sit on this key at all (in this group)?
            bool present = false;
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, key, layout);
            for (xkb_level_index_t level = 0; level < levels && !present; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int n = xkb_keymap_key_get_syms_by_level(keymap_, key, layout, level, &syms);
                present = n == 1 && syms[0] == sym;
            }
            if (!present) {
                continue;
            }
            const xkb_mod_mask_t l3 = withLevel3 ? level3Mask_ : 0;
            for (int shift = 0; shift < 2; ++shift) {
                const xkb_mod_mask_t mods = (shift ? shiftMask_ : 0) | l3 | locked;
                if (Produces(key, group, mods, sym)) {
                    return Stroke{key, shift != 0, withLevel3 != 0};
                }
            }
        }
    }
    return std::nullopt;
}

xkb_keycode_t XkbKeymap::KeycodeOf(VirtualKey vkey, xkb_layout_index_t group) const {
    const auto key = std::make_pair(vkey, group);
    auto found = keycodes_.find(key);
    if (found == keycodes_.end()) {
        found = keycodes_.emplace(key, SearchKeycode(vkey, group)).first;
    }
    return found->second;
}

xkb_keycode_t XkbKeymap::SearchKeycode(VirtualKey vkey, xkb_layout_index_t group) const {
    if (!VirtualKeyByPlace(vkey)) {
        const xkb_keysym_t sym = KeysymOfVirtualKey(vkey);
        if (sym != 0) {
            // Prefer the key that has the keysym on its first level in this group.
            const xkb_keycode_t lo = xkb_keymap_min_keycode(keymap_);
            const xkb_keycode_t hi = xkb_keymap_max_keycode(keymap_);
            xkb_keycode_t anyLevel = 0;
            for (xkb_keycode_t key = lo; key <= hi; ++key) {
                const xkb_layout_index_t layout = Wrap(key, group);
                const xkb_level_index_t levels =
                    xkb_keymap_num_levels_for_key(keymap_, key, layout);
                for (xkb_level_index_t level = 0; level < levels; ++level) {
                    const xkb_keysym_t* syms = nullptr;
                    if (xkb_keymap_key_get_syms_by_level(keymap_, key, layout, level, &syms) == 1 &&
                        syms[0] == sym) {
                        if (level == 0) {
                            return key;
                        }
                        if (anyLevel == 0) {
                            anyLevel = key;
                        }
                    }
                }
            }
            if (anyLevel != 0) {
                return anyLevel;
            }
        }
    }
    if (const char* place = PlaceOfVirtualKey(vkey)) {
        const xkb_keycode_t key = xkb_keymap_key_by_name(keymap_, place);
        if (key != XKB_KEYCODE_INVALID) {
            return key;
        }
    }
    return 0;
}

std::vector<xkb_keycode_t> XkbKeymap::KeycodesOfKeysym(xkb_keysym_t sym) const {
    std::vector<xkb_keycode_t> found;
    const xkb_keycode_t lo = xkb_keymap_min_keycode(keymap_);
    const xkb_keycode_t hi = xkb_keymap_max_keycode(keymap_);
    for (xkb_keycode_t key = lo; key <= hi; ++key) {
        bool hit = false;
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap_, key);
        for (xkb_layout_index_t layout = 0; layout < layouts && !hit; ++layout) {
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, key, layout);
            for (xkb_level_index_t level = 0; level < levels && !hit; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int n = xkb_keymap_key_get_syms_by_level(keymap_, key, layout, level, &syms);
                for (int i = 0; i < n; ++i) {
                    hit = hit || syms[i] == sym;
                }
            }
        }
        if (hit) {
            found.push_back(key);
        }
    }
    return found;
}

std::vector<xkb_keycode_t> XkbKeymap::SpareKeycodes() const {
    std::vector<xkb_keycode_t> spare;
    const xkb_keycode_t lo = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(keymap_), 8);
    const xkb_keycode_t hi = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_), 255);
    for (xkb_keycode_t key = hi; key >= lo; --key) {
        bool empty = true;
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap_, key);
        for (xkb_layout_index_t layout = 0; layout < layouts && empty; ++layout) {
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, key, layout);
            for (xkb_level_index_t level = 0; level < levels && empty; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int n = xkb_keymap_key_get_syms_by_level(keymap_, key, layout, level, &syms);
                for (int i = 0; i < n; ++i) {
                    empty = empty && syms[i] == XKB_KEY_NoSymbol;
                }
            }
        }
        if (empty) {
            spare.push_back(key);
        }
    }
    return spare;
}

} // namespace tavlets::platform::x11

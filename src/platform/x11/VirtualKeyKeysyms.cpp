/*
 * Translates between virtual-key codes and XKB keysyms or key-place names. Letters, digits, keypad
 * digits and function keys use contiguous code ranges; the rest use small constant tables.
 * KeysymOfVirtualKey and VirtualKeyOfKeysym check the ranges first, then scan Named.
 * PlaceOfVirtualKey covers letters, digits and the Places keys, but VirtualKeyByPlace looks at
 * Places alone, so letters and digits get a place name without being decided by it.
 */
#include "VirtualKeyKeysyms.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tavlets::platform::x11 {

namespace {

struct Entry {
    VirtualKey Key;
    xkb_keysym_t Sym;
};

// Both directions search front to back, so where a keysym appears twice (Print, Shift_L,
// Control_L, Alt_L) the reverse lookup returns the first entry's key.
constexpr Entry Named[] = {
    {vk::Back, XKB_KEY_BackSpace},
    {vk::Tab, XKB_KEY_Tab},
    {12, XKB_KEY_KP_Begin}, // Clear
    {vk::Return, XKB_KEY_Return},
    {vk::Shift, XKB_KEY_Shift_L},
    {vk::Control, XKB_KEY_Control_L},
    {vk::Menu, XKB_KEY_Alt_L},
    {19, XKB_KEY_Pause},
    {vk::Capital, XKB_KEY_Caps_Lock},
    {vk::Escape, XKB_KEY_Escape},
    {vk::Space, XKB_KEY_space},
    {vk::Prior, XKB_KEY_Prior},
    {vk::Next, XKB_KEY_Next},
    {vk::End, XKB_KEY_End},
    {vk::Home, XKB_KEY_Home},
    {vk::Left, XKB_KEY_Left},
    {vk::Up, XKB_KEY_Up},
    {vk::Right, XKB_KEY_Right},
    {vk::Down, XKB_KEY_Down},
    {41, XKB_KEY_Select},
    {42, XKB_KEY_Print},
    {43, XKB_KEY_Execute},
    {44, XKB_KEY_Print}, // Print Screen
    {vk::Insert, XKB_KEY_Insert},
    {vk::Delete, XKB_KEY_Delete},
    {47, XKB_KEY_Help},
    {vk::LWin, XKB_KEY_Super_L},
    {vk::RWin, XKB_KEY_Super_R},
    {93, XKB_KEY_Menu}, // the application (context menu) key
    {106, XKB_KEY_KP_Multiply},
    {vk::Add, XKB_KEY_KP_Add},
    {108, XKB_KEY_KP_Separator},
    {109, XKB_KEY_KP_Subtract},
    {110, XKB_KEY_KP_Decimal},
    {111, XKB_KEY_KP_Divide},
    {vk::NumLock, XKB_KEY_Num_Lock},
    {vk::Scroll, XKB_KEY_Scroll_Lock},
    {160, XKB_KEY_Shift_L},
    {161, XKB_KEY_Shift_R},
    {162, XKB_KEY_Control_L},
    {163, XKB_KEY_Control_R},
    {164, XKB_KEY_Alt_L},
    {165, XKB_KEY_Alt_R},
    {vk::OemSemicolon, XKB_KEY_semicolon},
    {vk::OemPlus, XKB_KEY_equal},
    {vk::OemComma, XKB_KEY_comma},
    {vk::OemMinus, XKB_KEY_minus},
    {vk::OemPeriod, XKB_KEY_period},
    {vk::Oem2, XKB_KEY_slash},
    {vk::Oem3, XKB_KEY_grave},
    {vk::Oem4, XKB_KEY_bracketleft},
    {vk::Oem5, XKB_KEY_backslash},
    {vk::Oem6, XKB_KEY_bracketright},
    {vk::Oem7, XKB_KEY_apostrophe},
    {226, XKB_KEY_less}, // the extra key beside left Shift
};

struct Place {
    VirtualKey Key;
    const char* Name;
};

// Every key here also has a Named entry with its US keysym.
constexpr Place Places[] = {
    {vk::OemSemicolon, "AC10"}, {vk::OemPlus, "AE12"},   {vk::OemComma, "AB08"},
    {vk::OemMinus, "AE11"},     {vk::OemPeriod, "AB09"}, {vk::Oem2, "AB10"},
    {vk::Oem3, "TLDE"},         {vk::Oem4, "AD11"},      {vk::Oem5, "BKSL"},
    {vk::Oem6, "AD12"},         {vk::Oem7, "AC11"},      {226, "LSGT"},
};

// Indexed by the letter's offset from vk::KeyA: LetterPlaces[2], "AB03", is the place of C.
constexpr const char* LetterPlaces[26] = {
    "AC01", "AB05", "AB03", "AC03", "AD03", "AC04", "AC05", "AC06", "AD08",
    "AC07", "AC08", "AC09", "AB07", "AB06", "AD09", "AD10", "AD01", "AD04",
    "AC02", "AD05", "AD07", "AB04", "AD02", "AB02", "AD06", "AB01",
};
// Indexed by digit value: the digit row ends with 0, so 0 maps to AE10 while 1 to 9 map to AE01 to
// AE09.
constexpr const char* DigitPlaces[10] = {"AE10", "AE01", "AE02", "AE03", "AE04",
                                         "AE05", "AE06", "AE07", "AE08", "AE09"};

} // namespace

xkb_keysym_t KeysymOfVirtualKey(VirtualKey key) {
    // The keysyms a to z, 0 to 9, KP_0 to KP_9 and F1 to F24 each run contiguously, so the offset
    // carries over: vk::KeyA + 3 gives XKB_KEY_a + 3, the keysym d.
    if (key >= vk::KeyA && key < vk::KeyA + 26) {
        return XKB_KEY_a + (key - vk::KeyA);
    }
    if (key >= vk::Key0 && key < vk::Key0 + 10) {
        return XKB_KEY_0 + (key - vk::Key0);
    }
    if (key >= vk::Numpad0 && key < vk::Numpad0 + 10) {
        return XKB_KEY_KP_0 + (key - vk::Numpad0);
    }
    if (key >= vk::F1 && key < vk::F1 + 24) {
        return XKB_KEY_F1 + (key - vk::F1);
    }
    for (const Entry& e : Named) {
        if (e.Key == key) {
            return e.Sym;
        }
    }
    return 0;
}

const char* PlaceOfVirtualKey(VirtualKey key) {
    if (key >= vk::KeyA && key < vk::KeyA + 26) {
        return LetterPlaces[key - vk::KeyA];
    }
    if (key >= vk::Key0 && key < vk::Key0 + 10) {
        return DigitPlaces[key - vk::Key0];
    }
    for (const Place& p : Places) {
        if (p.Key == key) {
            return p.Name;
        }
    }
    return nullptr;
}

bool VirtualKeyByPlace(VirtualKey key) {
    for (const Place& p : Places) {
        if (p.Key == key) {
            return true;
        }
    }
    return false;
}

std::optional<VirtualKey> VirtualKeyOfKeysym(xkb_keysym_t sym) {
    // Both cases of a letter give the same key, so a shifted letter reports its unshifted key.
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) {
        return VirtualKey(vk::KeyA + (sym - XKB_KEY_a));
    }
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) {
        return VirtualKey(vk::KeyA + (sym - XKB_KEY_A));
    }
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) {
        return VirtualKey(vk::Key0 + (sym - XKB_KEY_0));
    }
    if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) {
        return VirtualKey(vk::Numpad0 + (sym - XKB_KEY_KP_0));
    }
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F24) {
        return VirtualKey(vk::F1 + (sym - XKB_KEY_F1));
    }
    // Right-hand Shift, Ctrl and Alt, Meta, the third-level shift, keypad Enter and ISO_Left_Tab
    // are folded onto a generic key before the table scan.
    switch (sym) {
    case XKB_KEY_Shift_R:
        return vk::Shift;
    case XKB_KEY_Control_R:
        return vk::Control;
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_ISO_Level3_Shift:
        return vk::Menu;
    case XKB_KEY_KP_Enter:
        return vk::Return;
    case XKB_KEY_ISO_Left_Tab:
        return vk::Tab;
    default:
        break;
    }
    for (const Entry& e : Named) {
        // Entries keyed 160 to 165 are skipped, so a keysym found in them reports the key of its
        // earlier entry: Shift_L gives vk::Shift.
        if (e.Sym == sym && (e.Key < 160 || e.Key > 165)) {
            return e.Key;
        }
    }
    return std::nullopt;
}

bool IsModifierKeysym(xkb_keysym_t sym) {
    // Shift_L to Hyper_R spans the Shift, Control, lock, Meta, Alt, Super and Hyper keysyms.
    // Mode_switch and Num_Lock lie outside both ranges and are named.
    return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) ||
           (sym >= XKB_KEY_ISO_Lock && sym <= XKB_KEY_ISO_Level5_Lock) ||
           sym == XKB_KEY_Mode_switch || sym == XKB_KEY_Num_Lock;
}

} // namespace tavlets::platform::x11

#pragma once
// The key sender of the X11 desktop: XTest key events on its own connection.
// Virtual keys map to keysyms and keycodes of the current layout and group;
// a character is typed on the key and shift level where the layout has it,
// or, when the layout lacks it, on a spare keycode bound for the run of
// text. Alt codes (Alt held with keypad digits) are composed here, since X
// has no Alt-code input. Every injected key is noted in the shared ring so
// that the hook library's listener knows it for the program's own.

#include "AltCodeComposer.h"
#include "HookSharedArea.h"
#include "LocaleCompose.h"
#include "SpareKeyBinder.h"
#include "XkbKeymap.h"
#include "platform/KeySender.h"

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct _XDisplay;

namespace tavlets::platform::x11 {

class X11KeySender : public KeySender {
public:
    struct Options {
        // After binding keysyms to spare keycodes: time for the clients to
        // take the new mapping before the keys follow (measured: without it
        // the first characters of a run were lost now and then).
        std::chrono::microseconds BindPause{2000};
        // Keysyms bound to spare keycodes stay bound after their run, so no
        // run waits for the target before it ends. When a later run needs a
        // keycode for another keysym, the keycode used longest ago goes, and
        // only once this much time has passed since its last key: the target
        // must have read its key events first, since a client reads a mapping
        // change as soon as it arrives, before the key events queued ahead of
        // it. Measured under Xvfb with the test target (75 characters, 70 of
        // them on spare keycodes, keycodes given back at once): 0-5 ms lost
        // characters, 20 ms still lost some in 2 of 5 runs, 60 ms none in 10
        // runs; 100 ms leaves a margin.
        std::chrono::microseconds ReuseWait{100000};
        // How to wait; the program passes a wait that keeps processing its
        // messages. Empty = sleep. Only called while a key or a text is sent:
        // giving the keycodes back (and the destructor) sleeps instead, so
        // the wait's owner may go before the sender.
        std::function<void(std::chrono::microseconds)> Wait;
        // The server takes no press of a key that is down already, so a key
        // another client holds (the user's completing space, a key typed
        // meanwhile) is typed on a spare keycode with the same keysym. The
        // sender asks for the server's key map at most this often while it
        // types, and takes the answer at the next look instead of waiting for
        // it (a look after a pause waits): a key pressed in between goes
        // unnoticed for up to two intervals.
        std::chrono::microseconds HeldKeysInterval{1000};
        // How long to wait for the release of a held key before a spare
        // keycode is bound to stand in for it: a program that types holds
        // its keys for a fraction of a millisecond, a person for 50 ms and
        // more.
        std::chrono::microseconds BindRatherWait{3000};
        // When no spare keycode is left to stand in for a held key: how long
        // to wait for its release before the press is sent all the same.
        std::chrono::microseconds HeldKeyWait{500000};
    };

    // The "virtual key" ScanChar hands out for a character that the layout
    // types only with the third-level key, or not at all: sending it types
    // that character.
    static constexpr VirtualKey ScannedCharKey = 137;

    // Nothing (reason in error) when the display cannot be opened or has no
    // XTest or XKB. shared may be null (no hook library to tell).
    static std::unique_ptr<X11KeySender> Open(const char* displayName, HookSharedArea* shared,
                                              Options options, std::string* error = nullptr);
    ~X11KeySender() override;

    void SendKey(VirtualKey key, bool up) override;
    bool IsKeyDown(VirtualKey key) override;
    bool IsKeyDownLogical(VirtualKey key) override;
    bool CapsLockOn() override;
    std::optional<KeyScan> ScanChar(char c) override;
    void PrepareText(std::string_view text) override;
    std::uint32_t KeysDown(std::span<const VirtualKey> keys) override;
    std::uint32_t KeysDownLogical(std::span<const VirtualKey> keys) override {
        return KeysDown(keys);
    }
    // In a batch the events wait in the connection's buffer until the batch
    // ends, a wait or a question to the server comes, or a chunk of them is
    // there: one write for many keys instead of one for each.
    void BeginBatch() override { ++batch_; }
    void EndBatch() override;
    void Flush() override;

    // The run is over: the keycodes it bound may go to other keysyms later.
    void FinishRun();
    // Lets go of the keys the sender holds down and gives the borrowed
    // keycodes their empty mapping back, once the target has had the time
    // to read their keys (it sleeps the rest of the reuse wait). The
    // destructor does the same; a later key or text borrows anew.
    void GiveBackKeycodes();

    xkb_keycode_t EndKeycode() const { return endKeycode_; }
    std::size_t BoundKeysyms() const { return binder_ ? binder_->Bound() : 0; }
    _XDisplay* XDisplay() const { return display_; }

private:
    // The virtual key ScanChar gave for a character, and what it typed then
    // without and with Shift: when the layout has changed by the time the
    // key is sent, the sender types that character itself.
    struct Scan {
        VirtualKey Key = 0;
        xkb_keysym_t Plain = 0;
        xkb_keysym_t Shifted = 0;
    };
    X11KeySender(_XDisplay* display, HookSharedArea* shared, Options options);
    bool Init(std::string* error);
    // readNow: read the connection whatever the time since the last read.
    void PumpEvents(bool readNow = false);
    void ReloadKeymap();
    void InjectKeycode(xkb_keycode_t key, bool press, bool end = false);
    // Sends one key event; no stand-in for held keys.
    void InjectOwnKeycode(xkb_keycode_t key, bool press, bool end);
    // Whether another client holds the key down (the key map is read again
    // when the last look is older than the interval, or when fresh).
    bool HeldByOthers(xkb_keycode_t key, bool fresh = false);
    // Looks at the server's key map when the last look is older than the
    // interval (less ahead), or when fresh.
    void LookAtHeldKeys(bool fresh = false, std::chrono::microseconds ahead = {});
    // Waits, within a bound, until no other client holds the key; false when
    // one still does.
    bool WaitForRelease(xkb_keycode_t key, std::chrono::microseconds within);
    // Types one Unicode character (press and release, with the modifiers it
    // needs); reads no events.
    void TypeCharacter(char32_t c);
    // Asks for the key map without waiting for the answer.
    void AskKeyMap();
    // Takes the answer to the look asked for, waiting for it if need be, or
    // drops it unread.
    void TakeKeyMap();
    void DropKeyMap();
    // Notes the keys down in state (the server's key map) that the sender did
    // not press (down: the keys it held then).
    void NoteOthersDown(const std::uint8_t* state, const std::array<bool, 256>& down);
    // Presses a keycode that types what the held key would type now, and
    // notes it for the key's release; false when none can be had (mayBind:
    // whether a spare keycode may be bound for it).
    bool PressStandIn(xkb_keycode_t key, bool mayBind);
    void InjectVirtualKey(VirtualKey key, bool up);
    // Lets go of the keys the sender holds down (modifiersToo: Shift, Ctrl,
    // Alt as well); their releases to come go nowhere.
    void ReleaseOwnKeys(bool modifiersToo);
    // The key is the one looked up for a character: unless the layout still
    // types that character with it, types the character and says true.
    bool TypeAsLookedUp(const Scan& scan);
    static bool IsModifierKey(VirtualKey key);
    // The playback's Shift, held back until a key needs it (down: pressed).
    void HoldShift(bool down);
    // Sends what send sends with Shift down if the playback holds it (key:
    // the keycode send presses, 0 = not known).
    void WithWantedShift(xkb_keycode_t key, const std::function<void()>& send);
    // Whether the key counts as down though the server does not have it yet.
    bool HeldBack(VirtualKey key) const;
    // Ctrl of the playback down, or Alt (held back or sent).
    bool ShortcutHeld() const;
    // Writes the events out unless a batch holds them for a fuller chunk.
    void FlushChunk();
    // The modifiers of the keys down, the sender's and the others'.
    xkb_mod_mask_t ModsDown();
    // Notes what the press of key about to go out types.
    void NotePress(xkb_keycode_t key);
    // Notes a character whose key press was the request numbered request.
    void NoteTyped(unsigned long request, xkb_keycode_t keycode, xkb_mod_mask_t mods,
                   xkb_keysym_t keysym, char32_t c);
    // The layout changed once the server had taken the request numbered
    // serial: the characters typed after it came out as the new layout has
    // their keys. Erases those that came out wrong, and those after them,
    // and types them again; leaves them when it cannot tell what came out.
    void PutRightAfterLayoutChange(unsigned long serial);
    std::vector<xkb_keycode_t> KeycodesOfVirtualKey(VirtualKey key) const;
    void Wait(std::chrono::microseconds t);

    _XDisplay* display_;
    HookSharedArea* shared_;
    Options options_;
    AltCodeComposer composer_;
    std::unique_ptr<XkbKeymap> keymap_;
    std::unique_ptr<SpareKeyBinder> binder_;
    int xkbEventBase_ = 0;
    xkb_layout_index_t group_ = 0;
    unsigned lockedMods_ = 0;
    bool keymapStale_ = false;
    bool lockStateSent_ = false; // a Caps Lock key was sent since the last look at the lock state
    xkb_keycode_t endKeycode_ = 0;
    std::array<bool, 256> down_{};
    // Keys down that this sender did not press, as of the last look.
    std::array<bool, 256> othersDown_{};
    std::chrono::steady_clock::time_point keysLooked_{};
    // The look at the key map asked for and not taken yet (its request's
    // sequence number), and the keys the sender held when it asked.
    std::optional<unsigned> keyMapAsked_;
    std::array<bool, 256> downWhenAsked_{};
    // The keycode pressed in place of a key another client held.
    std::array<xkb_keycode_t, 256> standIn_{};
    // The keycode each virtual key down was pressed on.
    std::array<xkb_keycode_t, 256> pressedAs_{};
    char32_t scanned_ = 0;
    std::optional<Scan> scan_;
    VirtualKey swallowRelease_ = 0; // the release of a key typed as its character
    bool shiftWanted_ = false;      // the playback holds Shift
    bool shiftUsed_ = false;        // ...and a key was sent with it
    struct ModsCache {
        std::array<bool, 256> Down{};
        xkb_mod_mask_t Mods = 0;
        bool Valid = false;
    };
    ModsCache modsCache_;
    // The characters typed in the last moments, for a layout switch that the
    // server takes while they go out.
    struct TypedChar {
        unsigned long Request = 0; // the request that pressed its key
        xkb_keycode_t Keycode = 0;
        xkb_mod_mask_t Mods = 0;
        xkb_keysym_t Keysym = 0; // what it was to type
        char32_t Char = 0;
        std::chrono::steady_clock::time_point When;
    };
    std::deque<TypedChar> typed_;
    // How the target composes dead keys, for putting right what a layout
    // switch made of them (loaded at the first switch).
    std::unique_ptr<LocaleCompose> compose_;
    // The request that pressed the last key that was no character (Enter, a
    // special key): nothing before it is put right.
    unsigned long otherKeySent_ = 0;
    // The serial of a layout change that PumpEvents has not handled yet.
    std::optional<unsigned long> layoutChangedAt_;
    int batch_ = 0;
    // Key events of a batch written out together at most: small enough that
    // the first keys of a long text arrive at once (the connection's buffer
    // holds some 450), large enough that a write carries many.
    static constexpr int ChunkEvents = 64;
    int unsent_ = 0; // key events since the last write (roughly: waits write too)
    std::chrono::steady_clock::time_point lastRead_{};
};

} // namespace tavlets::platform::x11

#include "X11KeySender.h"

#include "VirtualKeyKeysyms.h"
#include "common/TCodePage.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tavlets::platform::x11 {

std::unique_ptr<X11KeySender> X11KeySender::Open(const char* displayName, HookSharedArea* shared,
                                                 Options options, std::string* error) {
    Display* display = XOpenDisplay(displayName);
    if (!display) {
        if (error) {
            *error = "cannot open the X display";
        }
        return nullptr;
    }
    std::unique_ptr<X11KeySender> sender(new X11KeySender(display, shared, std::move(options)));
    if (!sender->Init(error)) {
        return nullptr;
    }
    return sender;
}

X11KeySender::X11KeySender(Display* display, HookSharedArea* shared, Options options)
    : display_(display), shared_(shared), options_(std::move(options)), composer_(AnsiCodePage()) {}

bool X11KeySender::Init(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &errorBase, &major, &minor)) {
        return fail("the X server has no XTest extension");
    }
    int opcode = 0;
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    if (!XkbQueryExtension(display_, &opcode, &xkbEventBase_, &errorBase, &major, &minor)) {
        return fail("the X server has no XKB extension");
    }
    XkbSelectEvents(display_, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                    XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbStateNotify, XkbAllStateComponentsMask,
                          XkbGroupStateMask | XkbModifierLockMask);
    std::string why;
    keymap_ = XkbKeymap::FromServer(XGetXCBConnection(display_), &why);
    if (!keymap_) {
        return fail(why);
    }
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    group_ = state.group;
    lockedMods_ = state.locked_mods;
    std::vector<xkb_keycode_t> spare = keymap_->SpareKeycodes();
    if (spare.empty()) {
        return fail("the keyboard mapping has no spare keycode for the playback-end key");
    }
    // The highest spare keycode, left without keysyms, stands for the
    // playback-end key: no program types anything for it.
    endKeycode_ = spare.front();
    spare.erase(spare.begin());
    binder_ = std::make_unique<SpareKeyBinder>(display_, std::move(spare), options_.ReuseWait,
                                               [this](std::chrono::microseconds t) { Wait(t); });
    if (shared_) {
        shared_->EndKeycode.store(endKeycode_, std::memory_order_release);
    }
    XSync(display_, False);
    return true;
}

X11KeySender::~X11KeySender() {
    if (display_) {
        GiveBackKeycodes();
        binder_.reset();
        XCloseDisplay(display_);
    }
}

void X11KeySender::ReleaseOwnKeys(bool modifiersToo) {
    for (std::size_t code = 0; code < down_.size(); ++code) {
        if (down_[code] && (modifiersToo ||
                            !IsModifierKeysym(keymap_->KeysymAt(xkb_keycode_t(code), 0, group_)))) {
            InjectOwnKeycode(xkb_keycode_t(code), false, false);
        }
    }
    // A stand-in is never a modifier: each has gone up.
    standIn_ = {};
}

void X11KeySender::GiveBackKeycodes() {
    ReleaseOwnKeys(true);
    shiftWanted_ = false;
    scan_.reset();
    swallowRelease_ = 0;
    XSync(display_, False);
    if (!binder_) {
        return;
    }
    // The last run's keys may still wait in the target's queue. A plain
    // sleep: the program's wait belongs to an owner that may be closing.
    std::this_thread::sleep_for(binder_->UntilAllReusable());
    binder_->Restore();
}

void X11KeySender::Wait(std::chrono::microseconds t) {
    XFlush(display_);
    if (options_.Wait) {
        options_.Wait(t);
    } else {
        std::this_thread::sleep_for(t);
    }
}

void X11KeySender::PumpEvents(bool readNow) {
    // What has arrived, without sending what a batch holds back. Reading the
    // connection costs a system call: while a text is typed it is read once
    // a millisecond, which is soon enough for a layout switch in the middle.
    const auto now = std::chrono::steady_clock::now();
    if (readNow || now - lastRead_ >= std::chrono::milliseconds(1)) {
        lastRead_ = now;
        XEventsQueued(display_, QueuedAfterReading);
    }
    while (XEventsQueued(display_, QueuedAlready) > 0) {
        XEvent ev;
        XNextEvent(display_, &ev);
        // The serial of an event is the last request of this connection
        // that the server had taken when the event came about.
        auto layoutChanged = [&] {
            if (!binder_->MadeChange(ev.xany.serial)) {
                layoutChangedAt_ =
                    std::min(layoutChangedAt_.value_or(ev.xany.serial), ev.xany.serial);
            }
        };
        if (ev.type == MappingNotify) {
            XRefreshKeyboardMapping(&ev.xmapping);
            keymapStale_ = true;
            layoutChanged();
        } else if (ev.type == xkbEventBase_) {
            const auto& xkb = reinterpret_cast<const XkbEvent&>(ev);
            if (xkb.any.xkb_type == XkbStateNotify) {
                if (xkb_layout_index_t(xkb.state.group) != group_) {
                    layoutChanged();
                }
                group_ = xkb_layout_index_t(xkb.state.group);
                lockedMods_ = xkb.state.locked_mods;
            } else if (xkb.any.xkb_type == XkbNewKeyboardNotify ||
                       xkb.any.xkb_type == XkbMapNotify) {
                keymapStale_ = true;
                layoutChanged();
            }
        }
    }
    if (keymapStale_) {
        ReloadKeymap();
    }
    if (layoutChangedAt_) {
        const unsigned long serial = *layoutChangedAt_;
        layoutChangedAt_.reset();
        PutRightAfterLayoutChange(serial);
    }
}

xkb_mod_mask_t X11KeySender::ModsDown() {
    // Asked at every key press; the keys down change far less often, so
    // their modifiers are worked out again only when they have.
    std::array<bool, 256> keys{};
    for (std::size_t code = 0; code < keys.size(); ++code) {
        keys[code] = down_[code] || othersDown_[code];
    }
    if (!modsCache_.Valid || keys != modsCache_.Down) {
        std::vector<xkb_keycode_t> list;
        for (std::size_t code = 0; code < keys.size(); ++code) {
            if (keys[code]) {
                list.push_back(xkb_keycode_t(code));
            }
        }
        modsCache_ = {keys, keymap_->ModsOfKeysDown(list), true};
    }
    return modsCache_.Mods;
}

void X11KeySender::NotePress(xkb_keycode_t key) {
    // What the key types now: with the modifiers of the keys down (the
    // sender's and the others'), the lock and the group.
    const xkb_mod_mask_t mods = ModsDown() | lockedMods_;
    const xkb_keysym_t sym = keymap_->KeysymAt(key, mods, group_);
    const unsigned long request = NextRequest(display_);
    if (IsModifierKeysym(keymap_->KeysymAt(key, 0, group_))) {
        return;
    }
    if (const char32_t c = xkb_keysym_to_utf32(sym);
        c >= 32 && (mods & keymap_->ShortcutModMask()) == 0) {
        NoteTyped(request, key, mods, sym, c);
    } else {
        // Enter, an arrow, a backspace, a shortcut: not put right across.
        otherKeySent_ = request;
    }
}

void X11KeySender::NoteTyped(unsigned long request, xkb_keycode_t keycode, xkb_mod_mask_t mods,
                             xkb_keysym_t keysym, char32_t c) {
    const auto now = std::chrono::steady_clock::now();
    // A layout change is reported within moments; older characters are not
    // put right, and their keycodes may be bound to other keysyms by now.
    const auto kept = options_.ReuseWait / 2;
    while (!typed_.empty() && now - typed_.front().When > kept) {
        typed_.pop_front();
    }
    typed_.push_back({request, keycode, mods, keysym, c, now});
}

void X11KeySender::PutRightAfterLayoutChange(unsigned long serial) {
    // The characters the server took after the change, after the last key
    // that was no character.
    auto first = std::find_if(typed_.begin(), typed_.end(), [&](const TypedChar& t) {
        return t.Request > serial && t.Request > otherKeySent_;
    });
    auto came = [&](const TypedChar& t) { return keymap_->KeysymAt(t.Keycode, t.Mods, group_); };
    auto wrong =
        std::find_if(first, typed_.end(), [&](const TypedChar& t) { return came(t) != t.Keysym; });
    if (wrong == typed_.end()) {
        return;
    }
    // With Ctrl or Alt of the playback down the erasing and the typing again
    // would be shortcuts: left as it came.
    if (ShortcutHeld()) {
        return;
    }
    // One character came out for each key with a printable keysym now, none
    // for a key without one. A dead key composed with the keys after it, as
    // the locale composes; one still waiting in the target is made a
    // character of its own with a space, to go with the rest. A key that ends
    // a sequence in nothing (some programs drop it, others type it) or
    // another kind of key: what came out cannot be told, and it is left.
    if (!compose_) {
        compose_ = std::make_unique<LocaleCompose>();
    }
    compose_->Reset();
    int erase = 0;
    for (auto it = wrong; it != typed_.end(); ++it) {
        const xkb_keysym_t sym = came(*it);
        if (sym == XKB_KEY_NoSymbol) {
            continue;
        }
        const LocaleCompose::Step step = compose_->Feed(sym);
        if ((step == LocaleCompose::Step::Pass && xkb_keysym_to_utf32(sym) < 32) ||
            step == LocaleCompose::Step::Cancelled) {
            return;
        }
        erase += step == LocaleCompose::Step::Pass || step == LocaleCompose::Step::Composed;
    }
    const bool deadKeyWaits = compose_->Composing();
    if (deadKeyWaits && compose_->Feed(XKB_KEY_space) != LocaleCompose::Step::Composed) {
        return;
    }
    std::vector<char32_t> again;
    for (auto it = wrong; it != typed_.end(); ++it) {
        again.push_back(it->Char);
    }
    typed_.erase(wrong, typed_.end());
    // The last key may still be down, its release to come: the server would
    // take no press of it, so it goes up now (its release then goes nowhere).
    ReleaseOwnKeys(false);
    if (deadKeyWaits) {
        const unsigned long from = NextRequest(display_);
        TypeCharacter(U' ');
        ++erase;
        // The space is no character of the text.
        std::erase_if(typed_, [&](const TypedChar& t) { return t.Request >= from; });
    }
    for (int i = 0; i < erase; ++i) {
        InjectVirtualKey(vk::Back, false);
        InjectVirtualKey(vk::Back, true);
    }
    for (const char32_t c : again) {
        TypeCharacter(c);
    }
}

void X11KeySender::ReloadKeymap() {
    keymapStale_ = false;
    if (auto fresh = XkbKeymap::FromServer(XGetXCBConnection(display_))) {
        keymap_ = std::move(fresh);
        modsCache_.Valid = false;
        std::vector<xkb_keycode_t> spare = keymap_->SpareKeycodes();
        std::erase(spare, endKeycode_);
        // A new layout replaces the whole mapping, the bound keycodes with it.
        const bool kept = std::all_of(
            binder_->Bindings().begin(), binder_->Bindings().end(), [&](const auto& binding) {
                return keymap_->KeysymAt(binding.second, 0, 0) == binding.first;
            });
        if (kept) {
            binder_->SetSpare(std::move(spare));
        } else {
            binder_->Reset(std::move(spare));
        }
    }
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    group_ = state.group;
    lockedMods_ = state.locked_mods;
}

bool X11KeySender::HeldByOthers(xkb_keycode_t key, bool fresh) {
    LookAtHeldKeys(fresh);
    return othersDown_[key];
}

bool X11KeySender::WaitForRelease(xkb_keycode_t key, std::chrono::microseconds within) {
    for (auto waited = std::chrono::microseconds(0); HeldByOthers(key, waited.count() > 0);
         waited += std::chrono::microseconds(250)) {
        if (waited >= within) {
            return false;
        }
        Wait(std::chrono::microseconds(250));
    }
    return true;
}

void X11KeySender::LookAtHeldKeys(bool fresh, std::chrono::microseconds ahead) {
    const auto now = std::chrono::steady_clock::now();
    const auto since = now - keysLooked_ + ahead;
    if (fresh || since >= 2 * options_.HeldKeysInterval) {
        // After a pause the last answer is old: a round trip, the server
        // answering after the events sent before.
        DropKeyMap();
        keysLooked_ = now;
        char state[32] = {};
        XQueryKeymap(display_, state);
        NoteOthersDown(reinterpret_cast<const std::uint8_t*>(state), down_);
    } else if (since >= options_.HeldKeysInterval) {
        // While the keys go out: the answer to the last look has come back
        // meanwhile, as a rule, and the next is asked for. The sender never
        // waits for the server to take its keys, yet stays at most two looks
        // ahead of it.
        TakeKeyMap();
        keysLooked_ = now;
        AskKeyMap();
    }
}

void X11KeySender::AskKeyMap() {
    // The connection's queued requests go out before it (Xlib hands them
    // over when a request is made through XCB).
    xcb_connection_t* connection = XGetXCBConnection(display_);
    keyMapAsked_ = xcb_query_keymap(connection).sequence;
    downWhenAsked_ = down_;
    xcb_flush(connection);
}

void X11KeySender::TakeKeyMap() {
    if (!keyMapAsked_) {
        return;
    }
    xcb_connection_t* connection = XGetXCBConnection(display_);
    xcb_generic_error_t* error = nullptr;
    xcb_query_keymap_reply_t* reply =
        xcb_query_keymap_reply(connection, xcb_query_keymap_cookie_t{*keyMapAsked_}, &error);
    keyMapAsked_.reset();
    if (reply) {
        NoteOthersDown(reply->keys, downWhenAsked_);
    }
    std::free(reply);
    std::free(error);
}

void X11KeySender::DropKeyMap() {
    if (keyMapAsked_) {
        xcb_discard_reply(XGetXCBConnection(display_), *keyMapAsked_);
        keyMapAsked_.reset();
    }
}

void X11KeySender::NoteOthersDown(const std::uint8_t* state, const std::array<bool, 256>& down) {
    for (std::size_t code = 0; code < othersDown_.size(); ++code) {
        othersDown_[code] = (state[code / 8] & (1 << (code % 8))) != 0 && !down[code];
    }
}

bool X11KeySender::PressStandIn(xkb_keycode_t key, bool mayBind) {
    // What the key types in the server's state of this moment: the
    // modifiers of the keys down (the playback's, and the others' as of the
    // last look), the lock, the group. Known here without asking the server,
    // which would hold the playback up until it has taken every key sent so
    // far; only a Caps Lock key of ours not yet reported asks it.
    xkb_layout_index_t group = group_;
    xkb_mod_mask_t locked = lockedMods_;
    xkb_mod_mask_t mods = 0;
    if (lockStateSent_) {
        XkbStateRec state{};
        XkbGetState(display_, XkbUseCoreKbd, &state);
        group = state.group;
        locked = state.locked_mods;
        mods = state.mods;
    } else {
        mods = ModsDown() | locked;
    }
    const xkb_keysym_t sym = keymap_->KeysymAt(key, mods, group);
    if (sym == XKB_KEY_NoSymbol || IsModifierKeysym(keymap_->KeysymAt(key, 0, group))) {
        return false;
    }
    xkb_keycode_t code = binder_->KeycodeOf(sym);
    if (code == 0) {
        if (!mayBind || !binder_->Bind({sym})) {
            return false;
        }
        Wait(options_.BindPause);
        code = binder_->KeycodeOf(sym);
    }
    if (code == 0 || down_[code]) {
        return false;
    }
    binder_->Use(sym);
    // The spare key does not consume Caps Lock, and clients turn its keysym
    // to upper case under the lock: Caps Lock is off for a small letter.
    const bool capsAside = (locked & LockMask) && xkb_keysym_to_upper(sym) != sym;
    if (capsAside) {
        InjectVirtualKey(vk::Capital, false);
        InjectVirtualKey(vk::Capital, true);
    }
    InjectOwnKeycode(code, true, false);
    if (capsAside) {
        InjectVirtualKey(vk::Capital, false);
        InjectVirtualKey(vk::Capital, true);
    }
    standIn_[key] = code;
    return true;
}

void X11KeySender::InjectKeycode(xkb_keycode_t key, bool press, bool end) {
    if (key == 0 || key > 255) {
        return;
    }
    if (!press && standIn_[key] != 0) {
        const xkb_keycode_t code = standIn_[key];
        standIn_[key] = 0;
        InjectOwnKeycode(code, false, false);
        return;
    }
    if (press && !down_[key] && !end && HeldByOthers(key)) {
        // A keycode bound already stands in at once. Binding one has every
        // client of the display reload its keyboard mapping, and a program
        // that types lets go of its key within a moment: first a short wait
        // for the release.
        if (PressStandIn(key, false)) {
            return;
        }
        if (!WaitForRelease(key, options_.BindRatherWait) && PressStandIn(key, true)) {
            return;
        }
        // No keycode to stand in: the press waits for the release, within
        // a bound.
        for (auto waited = std::chrono::microseconds(0);
             waited < options_.HeldKeyWait && HeldByOthers(key, true);
             waited += std::chrono::milliseconds(1)) {
            Wait(std::chrono::milliseconds(1));
        }
    }
    InjectOwnKeycode(key, press, end);
}

void X11KeySender::InjectOwnKeycode(xkb_keycode_t key, bool press, bool end) {
    if (!press && !down_[key]) {
        return; // the server drops a release of a key that is up
    }
    // The hook's listener sees key presses only: a release is not put on the
    // ring.
    if (shared_ && press) {
        // The hook's listener takes the keys off the ring as the server
        // reports them; when it is that far behind, let it catch up rather
        // than send a key it would take for the user's. It catches up as fast
        // as the target takes its keys: wait until half the ring is free, not
        // for one entry at a time, which would send one key per wait.
        const InjectedKey injected{std::uint8_t(key), press, end, MonotonicMs()};
        if (!shared_->Injected.Push(injected)) {
            XSync(display_, False);
            for (int tries = 0;
                 tries < 10000 && shared_->Injected.Pending() > InjectedKeyRing::Capacity / 2;
                 ++tries) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            shared_->Injected.Push(injected);
        }
    }
    if (press && !end) {
        NotePress(key);
    }
    XTestFakeKeyEvent(display_, key, press ? True : False, CurrentTime);
    ++unsent_;
    down_[key] = press;
}

void X11KeySender::InjectVirtualKey(VirtualKey key, bool up) {
    if (key == vk::Capital) {
        lockStateSent_ = true;
    }
    // A key goes up where it went down, whatever the layout has become.
    if (up && pressedAs_[key] != 0) {
        return InjectKeycode(std::exchange(pressedAs_[key], 0), false);
    }
    xkb_keycode_t code = keymap_->KeycodeOf(key, group_);
    if (code == 0) {
        // A key the layout does not have (F20, say): on a spare keycode.
        const xkb_keysym_t sym = KeysymOfVirtualKey(key);
        if (sym == 0) {
            return;
        }
        code = binder_->KeycodeOf(sym);
        if (code == 0 && !up && binder_->Bind({sym})) {
            Wait(options_.BindPause);
            code = binder_->KeycodeOf(sym);
        }
    }
    if (!up) {
        pressedAs_[key] = code;
    }
    InjectKeycode(code, !up);
}

void X11KeySender::SendKey(VirtualKey key, bool up) {
    PumpEvents();
    if (key == vk::Shift) {
        return HoldShift(!up);
    }
    if (key == ScannedCharKey) {
        if (!up && scanned_ != 0) {
            WithWantedShift(0, [&] { TypeCharacter(scanned_); });
        }
        return;
    }
    if (up && key == swallowRelease_) {
        swallowRelease_ = 0;
        return;
    }
    if (!up && !IsModifierKey(key)) {
        const std::optional<Scan> scan = std::exchange(scan_, std::nullopt);
        if (scan && scan->Key == key && TypeAsLookedUp(*scan)) {
            swallowRelease_ = key;
            return FlushChunk();
        }
    }
    if (key == vk::PlaybackEndKey) {
        if (!up) {
            // A Shift the playback still holds goes with it.
            HoldShift(false);
            // A layout switch the server took while the last characters went
            // out is put right before the playback ends.
            XSync(display_, False);
            PumpEvents(true);
        }
        InjectKeycode(endKeycode_, !up, true);
        if (up) {
            // Once the server has answered, it has taken the end key and
            // written out its record: the hook's listener can tell an end
            // key the record left out from one still on its way.
            XSync(display_, False);
            if (shared_) {
                shared_->Injected.MarkTaken();
            }
            FinishRun();
        } else {
            XFlush(display_);
        }
        return;
    }
    const std::vector<ComposerOutput> outputs = composer_.Feed(key, up);
    auto send = [&] {
        for (const ComposerOutput& out : outputs) {
            if (out.What == ComposerOutput::Kind::Character) {
                TypeCharacter(out.Char);
            } else {
                InjectVirtualKey(out.Key, out.Up);
            }
        }
    };
    if (!up && !outputs.empty() && !IsModifierKey(key)) {
        WithWantedShift(keymap_->KeycodeOf(key, group_), send);
    } else {
        send();
    }
    FlushChunk();
}

bool X11KeySender::TypeAsLookedUp(const Scan& scan) {
    // What the key and the playback's Shift type now; the same as when the
    // character was looked up unless the layout changed in between.
    const xkb_keysym_t wanted = shiftWanted_ ? scan.Shifted : scan.Plain;
    const xkb_keycode_t code = keymap_->KeycodeOf(scan.Key, group_);
    const xkb_mod_mask_t mods = (shiftWanted_ ? keymap_->ShiftModMask() : 0) | lockedMods_;
    if (code != 0 && keymap_->KeysymAt(code, mods, group_) == wanted) {
        return false;
    }
    // A shortcut (Ctrl or Alt held, an Alt code on the way) goes by its key.
    const char32_t c = xkb_keysym_to_utf32(wanted);
    if (c < 32 || ShortcutHeld()) {
        return false;
    }
    // The key and Shift were the old layout's: the character is typed on the
    // new layout's keys, and the key's release goes nowhere.
    shiftUsed_ = shiftUsed_ || shiftWanted_;
    TypeCharacter(c);
    return true;
}

void X11KeySender::FlushChunk() {
    // Sent without waiting for the server's answer: the server takes the
    // events in order, and what needs its state (key states, mapping
    // changes) asks it and so waits for everything sent before. In a batch
    // they go out a chunk at a time, so that the target has the first keys of
    // a long text while the sender is still at the next ones.
    if (batch_ == 0 || unsent_ >= ChunkEvents) {
        XFlush(display_);
        unsent_ = 0;
    }
}

bool X11KeySender::IsModifierKey(VirtualKey key) {
    // Keys held around others; the Windows key is tapped as a key of its own.
    return key == vk::Shift || key == vk::Control || key == vk::Menu;
}

bool X11KeySender::ShortcutHeld() const {
    return composer_.AltDown() || std::ranges::any_of(KeycodesOfVirtualKey(vk::Control),
                                                      [&](xkb_keycode_t k) { return down_[k]; });
}

bool X11KeySender::HeldBack(VirtualKey key) const {
    return (key == vk::Menu && composer_.AltDown()) || (key == vk::Shift && shiftWanted_);
}

void X11KeySender::HoldShift(bool down) {
    // Shift is the server's, for every client: a key the user types while the
    // playback holds it comes out shifted. So the playback's Shift goes down
    // only with the key it is for, in the same write, and up right after that
    // key's press, which the target has read with Shift down.
    if (down) {
        shiftWanted_ = true;
        shiftUsed_ = false;
        return;
    }
    if (shiftWanted_ && !shiftUsed_) {
        // Shift pressed and released with no key between: a tap of its own.
        InjectVirtualKey(vk::Shift, false);
        InjectVirtualKey(vk::Shift, true);
        FlushChunk();
    }
    shiftWanted_ = false;
}

void X11KeySender::WithWantedShift(xkb_keycode_t key, const std::function<void()>& send) {
    if (!shiftWanted_) {
        return send();
    }
    shiftUsed_ = true;
    // Nothing may stand between Shift and its key in the server: a look at
    // the keys held that falls due soon is taken first, and a key another
    // client holds for a moment is let go of first.
    LookAtHeldKeys(false, options_.HeldKeysInterval / 2);
    if (key != 0 && !down_[key]) {
        WaitForRelease(key, options_.BindRatherWait);
    }
    InjectVirtualKey(vk::Shift, false);
    send();
    InjectVirtualKey(vk::Shift, true);
}

void X11KeySender::EndBatch() {
    if (batch_ > 0 && --batch_ == 0) {
        XFlush(display_);
    }
}

void X11KeySender::Flush() {
    XFlush(display_);
}

void X11KeySender::TypeCharacter(char32_t c) {
    auto tap = [&](VirtualKey key) {
        InjectVirtualKey(key, false);
        InjectVirtualKey(key, true);
    };
    switch (c) {
    case 8:
        return tap(vk::Back);
    case 9:
        return tap(vk::Tab);
    case 10:
    case 13:
        return tap(vk::Return);
    case 27:
        return tap(vk::Escape);
    default:
        break;
    }
    if (c < 32) {
        return;
    }
    const xkb_keysym_t sym = xkb_utf32_to_keysym(std::uint32_t(c));
    if (sym == XKB_KEY_NoSymbol) {
        return;
    }
    // The layout's own key first: a keysym bound to a spare keycode in
    // place of a key the user held is no reason to leave that key later.
    const auto stroke = keymap_->Find(sym, group_, lockedMods_);
    if (stroke && (!stroke->Shift || keymap_->ShiftKey() != 0)) {
        if (stroke->Shift) {
            InjectKeycode(keymap_->ShiftKey(), true);
        }
        if (stroke->Level3) {
            InjectKeycode(keymap_->Level3Key(), true);
        }
        InjectKeycode(stroke->Keycode, true);
        InjectKeycode(stroke->Keycode, false);
        if (stroke->Level3) {
            InjectKeycode(keymap_->Level3Key(), false);
        }
        if (stroke->Shift) {
            InjectKeycode(keymap_->ShiftKey(), false);
        }
        return;
    }
    xkb_keycode_t bound = binder_->KeycodeOf(sym);
    if (bound == 0) {
        if (!binder_->Bind({sym})) {
            // This run has used every spare keycode: the ones used longest
            // ago go to new keysyms, once the target has read their keys.
            binder_->EndRun();
            binder_->Bind({sym});
        }
        Wait(options_.BindPause);
        bound = binder_->KeycodeOf(sym);
        if (bound == 0) {
            return;
        }
    }
    binder_->Use(sym);
    // Clients turn a keysym to upper case under Caps Lock when the key does
    // not consume it, as a spare key does not: Caps Lock is off for this key.
    const bool capsAside = (lockedMods_ & LockMask) && xkb_keysym_to_upper(sym) != sym;
    if (capsAside) {
        tap(vk::Capital);
    }
    InjectKeycode(bound, true);
    InjectKeycode(bound, false);
    if (capsAside) {
        tap(vk::Capital);
    }
}

void X11KeySender::PrepareText(std::string_view text) {
    PumpEvents(true);
    std::vector<xkb_keysym_t> missing;
    for (char ch : text) {
        const char32_t u = AnsiCodePage().ToUnicode(static_cast<unsigned char>(ch));
        if (u < 32) {
            continue;
        }
        const xkb_keysym_t sym = xkb_utf32_to_keysym(std::uint32_t(u));
        if (sym == XKB_KEY_NoSymbol ||
            std::find(missing.begin(), missing.end(), sym) != missing.end()) {
            continue;
        }
        if (binder_->KeycodeOf(sym) != 0) {
            binder_->Use(sym); // bound by an earlier run: kept for this one
            continue;
        }
        if (!keymap_->Find(sym, group_, lockedMods_)) {
            missing.push_back(sym);
        }
    }
    if (!missing.empty()) {
        binder_->Bind(missing);
        Wait(options_.BindPause);
    }
}

void X11KeySender::FinishRun() {
    if (binder_) {
        binder_->EndRun();
    }
}

std::vector<xkb_keycode_t> X11KeySender::KeycodesOfVirtualKey(VirtualKey key) const {
    std::vector<xkb_keysym_t> syms;
    switch (key) {
    case vk::Shift:
        syms = {XKB_KEY_Shift_L, XKB_KEY_Shift_R};
        break;
    case vk::Control:
        syms = {XKB_KEY_Control_L, XKB_KEY_Control_R};
        break;
    case vk::Menu:
        syms = {XKB_KEY_Alt_L, XKB_KEY_Alt_R, XKB_KEY_Meta_L, XKB_KEY_Meta_R};
        break;
    default: {
        const xkb_keycode_t code = keymap_->KeycodeOf(key, group_);
        return code ? std::vector<xkb_keycode_t>{code} : std::vector<xkb_keycode_t>{};
    }
    }
    std::vector<xkb_keycode_t> codes;
    for (xkb_keysym_t sym : syms) {
        for (xkb_keycode_t code : keymap_->KeycodesOfKeysym(sym)) {
            codes.push_back(code);
        }
    }
    return codes;
}

bool X11KeySender::IsKeyDown(VirtualKey key) {
    PumpEvents(true);
    if (HeldBack(key)) {
        return true;
    }
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    for (xkb_keycode_t code : KeycodesOfVirtualKey(key)) {
        if (code < 256 && (keys[code / 8] & (1 << (code % 8)))) {
            return true;
        }
    }
    return false;
}

bool X11KeySender::IsKeyDownLogical(VirtualKey key) {
    return IsKeyDown(key);
}

std::uint32_t X11KeySender::KeysDown(std::span<const VirtualKey> keys) {
    PumpEvents(true);
    char state[32] = {};
    XQueryKeymap(display_, state);
    std::uint32_t down = 0;
    for (std::size_t i = 0; i < keys.size() && i < 32; ++i) {
        bool isDown = HeldBack(keys[i]);
        for (xkb_keycode_t code : KeycodesOfVirtualKey(keys[i])) {
            isDown = isDown || (code < 256 && (state[code / 8] & (1 << (code % 8))));
        }
        down |= isDown ? 1u << i : 0u;
    }
    return down;
}

bool X11KeySender::CapsLockOn() {
    if (lockStateSent_) {
        // The server reports the new lock state after it has taken the key:
        // wait for its answer once.
        lockStateSent_ = false;
        XSync(display_, False);
    }
    PumpEvents();
    return (lockedMods_ & LockMask) != 0;
}

std::optional<KeyScan> X11KeySender::ScanChar(char c) {
    PumpEvents();
    scan_.reset();
    switch (c) {
    case '\t':
        return KeyScan{vk::Tab};
    case '\r':
    case '\n':
        return KeyScan{vk::Return};
    case '\b':
        return KeyScan{vk::Back};
    case 27:
        return KeyScan{vk::Escape};
    default:
        break;
    }
    const char32_t u = AnsiCodePage().ToUnicode(static_cast<unsigned char>(c));
    if (u < 32) {
        return std::nullopt;
    }
    const xkb_keysym_t sym = xkb_utf32_to_keysym(std::uint32_t(u));
    if (sym == XKB_KEY_NoSymbol) {
        return std::nullopt;
    }
    // Caps Lock is the caller's business here: it decides about Shift.
    if (const auto stroke = keymap_->Find(sym, group_, 0); stroke && !stroke->Level3) {
        const xkb_keysym_t base = keymap_->KeysymAt(stroke->Keycode, 0, group_);
        if (const auto key = VirtualKeyOfKeysym(base);
            key && keymap_->KeycodeOf(*key, group_) == stroke->Keycode) {
            scan_ = Scan{
                *key, keymap_->KeysymAt(stroke->Keycode, lockedMods_, group_),
                keymap_->KeysymAt(stroke->Keycode, keymap_->ShiftModMask() | lockedMods_, group_)};
            return KeyScan{*key, stroke->Shift};
        }
    }
    scanned_ = u;
    return KeyScan{ScannedCharKey};
}

} // namespace tavlets::platform::x11

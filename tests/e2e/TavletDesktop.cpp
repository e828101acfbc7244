/*
 * Gives the main program and its command-line tool a private home and drives them on an X display
 * for end-to-end tests. The constructor points HOME, the XDG directories and the hive variables
 * into a temporary directory named after the process id, optionally starts a tray panel, and
 * presets the settings whose windows would take the focus. The destructor ends the program, drops
 * and unlinks its shared record, and removes that directory. Settings and tavlets are changed
 * through the tool or through the store directly. A started program counts as up once hMain and
 * hKey in its shared record are nonzero. The X queries each open their own connection while X
 * errors are ignored.
 */
#include "TavletDesktop.h"

#include "common/TCodePage.h"
#include "common/TScopeRec.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/TDatabase.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#ifndef TAVLET
#error "TAVLET must name the main program"
#endif
#ifndef TAVLETCTL
#error "TAVLETCTL must name the command-line tool"
#endif

namespace tavlets::testing {

namespace fs = std::filesystem;

namespace {

// Answers every question of opening a file with yes.
class YesPrompt : public UserPrompt {
public:
    PromptAnswer Ask(const std::string&, const std::string&, PromptButtons buttons,
                     PromptIcon) override {
        // Questions with only an Ok button get Ok, every other button set gets Yes; choosing a
        // file and entering text are always declined.
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Yes;
    }
    std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
    std::optional<std::string> EnterText(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
};

std::string ClassOf(::Display* d, Window w) {
    XClassHint hint{};
    // A window without a class hint yields an empty string, which none of the lookups here
    // matches.
    if (!XGetClassHint(d, w, &hint)) {
        return {};
    }
    // Only the class part is kept, and both strings Xlib handed out are freed.
    std::string name = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

std::vector<Window> ChildrenOf(::Display* d, Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> all;
    // A failed query leaves the list empty, so a recursive search stops at that window.
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        all.assign(children, children + count);
        XFree(children);
    }
    return all;
}

// Whether a window of class wanted lies somewhere below w.
bool HasDescendantOfClass(::Display* d, Window w, const std::string& wanted) {
    // Depth-first search; it stops at the first match.
    for (Window child : ChildrenOf(d, w)) {
        if (ClassOf(d, child) == wanted || HasDescendantOfClass(d, child, wanted)) {
            return true;
        }
    }
    return false;
}

// Windows may go away while they are looked at: such errors are not the
// test's, and Xlib's default handler would end the process.
int IgnoreXErrors(::Display*, XErrorEvent*) {
    // Returning 0 lets the failed request pass; the callers then see a false return or missing
    // data instead.
    return 0;
}

class IgnoringXErrors {
public:
    // The handler is process-wide in Xlib, so it is installed only for the scope of one query and
    // the previous one is restored afterwards.
    IgnoringXErrors() : old_(XSetErrorHandler(IgnoreXErrors)) {}
    ~IgnoringXErrors() { XSetErrorHandler(old_); }
    IgnoringXErrors(const IgnoringXErrors&) = delete;
    IgnoringXErrors& operator=(const IgnoringXErrors&) = delete;

private:
    XErrorHandler old_;
};

// Depth-first search that stops at the first child for which match holds; w itself is never
// tested.
bool FindWindow(::Display* d, Window w, const std::function<bool(Window)>& match) {
    for (Window child : ChildrenOf(d, w)) {
        if (match(child) || FindWindow(d, child, match)) {
            return true;
        }
    }
    return false;
}

} // namespace

TavletDesktop::TavletDesktop(bool tray) {
    // The process id keeps concurrent test runs apart; anything left under the same name by an
    // earlier run goes first.
    home_ = fs::temp_directory_path() / ("tavlet-e2e-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "run");
    // XDG_RUNTIME_DIR has to be accessible to its owner alone.
    fs::permissions(home_ / "run", fs::perms::owner_all);
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
    ::setenv("TAVLETS_USER_HIVE", (home_ / "user.reg").c_str(), 1);
    ::setenv("TAVLETS_MACHINE_HIVE", (home_ / "machine.reg").c_str(), 1);
    // No session bus: the tray icon goes to the notification area on the display.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The tray panel starts only when it is asked for and the display server is running.
    if (tray && server_.Running()) {
        trayer_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype",
                                     "request", "--height", "24"});
    }
    // A user who has been through the setup wizard, has seen the quick start
    // guide and answered the question about tavlet files: their windows would
    // take the keyboard focus from the windows the tests type into.
    Set("First Time", "0");
    Set("Quick Start Guide", "0");
    Set("Prompt Associate", "0");
}

TavletDesktop::~TavletDesktop() {
    // The program ends before its record mapping is dropped and the record's name unlinked; the
    // tray panel goes after both.
    tavlet_.reset();
    shared_.reset();
    // A program ended by a signal leaves its record behind.
    platform::x11::PosixSharedHookMemory::Unlink(
        platform::x11::HookSharedObjectNameFor(server_.Display().c_str()));
    trayer_.reset();
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    fs::remove_all(home_, ec);
}

bool TavletDesktop::Add(const std::string& file, const std::string& name, const std::string& text,
                        bool rich) {
    std::vector<std::string> argv{TAVLETCTL, "add", file, name, text, "--yes"};
    if (rich) {
        argv.push_back("--rich");
    }
    // Any nonzero exit status of the tool counts as failure.
    return RunProgram(argv) == 0;
}

bool TavletDesktop::SetScope(const std::string& file, const std::string& name,
                             const std::string& titlePart) {
    platform::PosixFileSystem files;
    YesPrompt prompt;
    store::DatabaseSettings settings;
    store::TDatabase db(files, prompt, settings);
    std::string path = file;
    if (!db.OpenTavletFile(path)) {
        return false;
    }
    // Names arrive as UTF-8 and are converted to the ANSI code page for the store; a negative id
    // means no tavlet of that name exists.
    const std::int32_t id = db.FindFile(path)->FindTavletID(AnsiCodePage().FromUtf8(name));
    if (id < 0) {
        return false;
    }
    TScopeRec entry;
    entry.Title.Assign(AnsiCodePage().FromUtf8(titlePart));
    entry.Flags = sfStored | sfOnTop;
    db.SaveScope(path, id, {entry}, 0);
    TScopeArray check;
    std::uint8_t global = 1;
    // Read back to confirm: global starts at 1, so the check passes only if loading sets it to 0
    // and returns exactly one entry.
    return db.LoadScope(path, id, check, global) && global == 0 && check.size() == 1;
}

bool TavletDesktop::Set(const std::string& name, const std::string& value) {
    // The setting is written for the main program named at build time.
    return RunProgram({TAVLETCTL, "config", "set", name, value, "--program", TAVLET}) == 0;
}

bool TavletDesktop::StartTavlet(const std::vector<std::string>& args, int timeoutMs,
                                bool keepRecord) {
    // False when the program has not set both ids within timeoutMs.
    LaunchTavlet(args, keepRecord);
    return WaitTavletListening(timeoutMs);
}

void TavletDesktop::LaunchTavlet(const std::vector<std::string>& args, bool keepRecord) {
    // The program started before ends first: a second one would only hand over
    // its command line and leave.
    tavlet_.reset();
    const std::string name = platform::x11::HookSharedObjectNameFor(server_.Display().c_str());
    if (keepRecord && shared_) {
        // Only the two ids that tell this harness the new program is up go;
        // the rest stays as the earlier program left it.
        std::atomic_ref<std::uint32_t>(shared_->Data().hMain).store(0);
        std::atomic_ref<std::uint32_t>(shared_->Data().hKey).store(0);
    } else {
        // A record left by an earlier program that did not end cleanly must
        // not pass for the new one's.
        shared_.reset();
        platform::x11::PosixSharedHookMemory::Unlink(name);
    }
    // program_, when set, replaces the main program named at build time.
    std::vector<std::string> argv{program_.empty() ? std::string(TAVLET) : program_};
    argv.insert(argv.end(), args.begin(), args.end());
    tavlet_ = std::make_unique<ChildProcess>(argv, tavletErrors_);
}

void TavletDesktop::AnswerQuickSetupWithSuffixKeys() {
    // Key by key, as a person answers it: a button pressed through its
    // letter shows itself pressed for a moment before it acts.
    const auto press = [&](const char* key, bool alt = false) {
        keyboard_.Tap(key, false, false, alt);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    };
    press("Down");    // the step list: "Tavlet Options"
    press("Tab");     // "Use Prefix Keys"
    press("Down");    // "Use Suffix Keys"
    press("n", true); // "&Next >": "Hint Window"
    press("n", true); // "&Next >": "Save Settings"
    press("Return");  // "Finish"
}

bool TavletDesktop::WaitTavletListening(int timeoutMs) {
    const std::string name = platform::x11::HookSharedObjectNameFor(server_.Display().c_str());
    return WaitUntil(
        [&] {
            // The record is opened lazily, since it may appear only after the program has started;
            // once open it is kept for later calls, for WaitQuiet and for the destructor.
            if (!shared_) {
                shared_ = platform::x11::PosixSharedHookMemory::Open(
                    platform::x11::PosixSharedHookMemory::Mode::OpenExisting, nullptr, name);
            }
            if (!shared_) {
                return false;
            }
            const platform::TSharedHookData& rec = shared_->Data();
            return std::atomic_ref<const std::uint32_t>(rec.hMain).load() != 0 &&
                   std::atomic_ref<const std::uint32_t>(rec.hKey).load() != 0;
        },
        timeoutMs);
}

// Polls every 5 ms and checks once more after the deadline, so a condition that turns true just at
// the end still counts; with timeoutMs 0 it is checked twice.
bool TavletDesktop::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    return condition();
}

bool TavletDesktop::WaitPlaybackOver(int timeoutMs) {
    // Playback is over once the hook's InUse flag reads zero.
    return WaitUntil([&] { return platform::LoadFlag(Hook().InUse) == 0; }, timeoutMs);
}

bool TavletDesktop::WaitQuiet(int quietMs, int timeoutMs) {
    auto quietSince = std::chrono::steady_clock::now();
    return WaitUntil(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            // Playback in use or injected input still pending restarts the quiet period. shared_
            // is dereferenced here, so a successful WaitTavletListening must come first.
            if (platform::LoadFlag(Hook().InUse) != 0 || shared_->Area().Injected.Pending() != 0) {
                quietSince = now;
            }
            // Example: quietMs 200 and the last activity at 1000 ms give true at 1200 ms or later.
            return now - quietSince >= std::chrono::milliseconds(quietMs);
        },
        timeoutMs);
}

void TavletDesktop::Type(const std::string& text, int gapMs) {
    // A few punctuation characters and the newline are mapped to their key names; every other
    // character is passed as itself.
    for (char c : text) {
        std::string sym(1, c);
        switch (c) {
        case ' ':
            sym = "space";
            break;
        case '/':
            sym = "slash";
            break;
        case ',':
            sym = "comma";
            break;
        case '.':
            sym = "period";
            break;
        case '\n':
            sym = "Return";
            break;
        default:
            break;
        }
        // Capitals are tapped as the lowercase letter with the first flag set, e.g. 'Q' as "q";
        // all other characters go with the defaults.
        if (c >= 'A' && c <= 'Z') {
            keyboard_.Tap(std::string(1, char(c - 'A' + 'a')), true);
        } else {
            keyboard_.Tap(sym);
        }
        // The gap follows every character, the last one included.
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    }
}

bool TavletDesktop::TrayIconEmbedded() const {
    const IgnoringXErrors ignoring;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        return false;
    }
    // trayer's panel holds the sockets the icons are embedded in.
    const bool embedded = FindWindow(d, DefaultRootWindow(d), [&](Window w) {
        // Both spellings of the panel's class are accepted; only a panel window with a Tavlets
        // window somewhere below it counts.
        return ClassOf(d, w) == "Trayer" || ClassOf(d, w) == "trayer"
                   ? HasDescendantOfClass(d, w, "Tavlets")
                   : false;
    });
    XCloseDisplay(d);
    return embedded;
}

bool TavletDesktop::ProcessShowsWindow(int pid, const std::string& title) const {
    return ProcessWindow(pid, title) != 0;
}

unsigned long TavletDesktop::ProcessWindow(int pid, const std::string& title) const {
    const IgnoringXErrors ignoring;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        return 0;
    }
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Window found = 0;
    FindWindow(d, DefaultRootWindow(d), [&](Window w) {
        XWindowAttributes attributes{};
        // Windows that are not viewable are skipped before any property is read.
        if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) {
            return false;
        }
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool samePid = false;
        // Asks for one 32-bit item of _NET_WM_PID; Xlib returns format-32 data as unsigned long
        // items.
        if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            // Exactly one item, equal to pid, counts as the same process.
            samePid = count == 1 && *reinterpret_cast<unsigned long*>(data) == unsigned(pid);
            XFree(data);
        }
        if (!samePid) {
            return false;
        }
        char* name = nullptr;
        // The title must match exactly, unlike AppWindow's focus check, which accepts a part of
        // it.
        const bool titled = XFetchName(d, w, &name) && name && title == name;
        XFree(name);
        if (titled) {
            found = w;
        }
        // found is set only on a full match, and that match ends the search.
        return titled;
    });
    XCloseDisplay(d);
    return found;
}

std::string TavletDesktop::FocusedWindowTitle() const {
    const IgnoringXErrors ignoring;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        return {};
    }
    Window w = 0;
    int revert = 0;
    XGetInputFocus(d, &w, &revert);
    std::string title;
    // Walks from the focus window up through its parents until one has a name, since the focus may
    // sit on an unnamed child of the titled window; None, PointerRoot and the root give an empty
    // title.
    while (w != None && w != PointerRoot && w != DefaultRootWindow(d)) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = name;
            XFree(name);
            break;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) {
            // A failed query ends the walk with whatever title has been found, which is empty
            // here.
            break;
        }
        XFree(children);
        w = parent;
    }
    XCloseDisplay(d);
    return title;
}

} // namespace tavlets::testing

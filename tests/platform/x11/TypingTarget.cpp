// A plain Xlib window for the tests: it takes the input focus and keeps the
// text it received (as a text box would: Backspace deletes, Enter is a line
// break) in a file, rewritten after every key. Keys are read as any Xlib
// program reads them, with XLookupString and the server's keymap.
//   x11_typing_target OUTPUT-FILE [TITLE [--wm-name-only]]
// With --wm-name-only the title is set as compound text in WM_NAME alone.
// OUTPUT-FILE.ready appears once the window has the focus; it holds the
// window's id.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <string>
#include <xkbcommon/xkbcommon.h>

namespace {

void AppendUtf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
}

void Save(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::rename(tmp.c_str(), path.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: x11_typing_target OUTPUT-FILE [TITLE]\n");
        return 2;
    }
    const std::string out = argv[1];
    const char* title = argc > 2 ? argv[2] : "Typing Target";
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "x11_typing_target: no display\n");
        return 1;
    }
    // Load Xlib's keyboard description now, as toolkits do at start-up. Xlib
    // otherwise loads it at the first key it looks up, and a mapping change
    // the server makes while that load is under way reaches this program
    // neither as a mapping notification nor in the keymap it read: a key
    // bound then would type nothing here, ever.
    XKeysymToKeycode(d, XK_a);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 400, 120, 1, 0, 0xffffff);
    if (argc > 3 && std::string(argv[3]) == "--wm-name-only") {
        char* list[] = {const_cast<char*>(title)};
        XTextProperty text{};
        if (Xutf8TextListToTextProperty(d, list, 1, XCompoundTextStyle, &text) >= Success) {
            XSetWMName(d, w, &text);
            XFree(text.value);
        }
    } else {
        XClassHint hint{const_cast<char*>("x11_typing_target"), const_cast<char*>("TypingTarget")};
        Xutf8SetWMProperties(d, w, title, title, nullptr, 0, nullptr, nullptr, &hint);
    }
    XSelectInput(d, w, KeyPressMask | StructureNotifyMask | FocusChangeMask);
    XMapRaised(d, w);
    std::string text;
    Save(out, text);
    bool ready = false;
    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        switch (ev.type) {
        case MapNotify:
            XSetInputFocus(d, w, RevertToParent, CurrentTime);
            break;
        case FocusIn:
            if (!ready) {
                ready = true;
                Save(out + ".ready", std::to_string(w));
            }
            break;
        case MappingNotify:
            XRefreshKeyboardMapping(&ev.xmapping);
            break;
        case KeyPress: {
            if (ev.xkey.state & (ControlMask | Mod1Mask)) {
                break; // shortcuts type nothing into a text box
            }
            char buf[32];
            KeySym sym = NoSymbol;
            XLookupString(&ev.xkey, buf, sizeof buf, &sym, nullptr);
            if (sym == XK_BackSpace) {
                while (!text.empty() && (text.back() & 0xC0) == 0x80) {
                    text.pop_back();
                }
                if (!text.empty()) {
                    text.pop_back();
                }
            } else if (sym == XK_Return || sym == XK_KP_Enter) {
                text += '\n';
            } else if (sym == XK_Tab) {
                text += '\t';
            } else if (const char32_t c = xkb_keysym_to_utf32(xkb_keysym_t(sym)); c >= 32) {
                AppendUtf8(text, c);
            } else {
                break;
            }
            Save(out, text);
            break;
        }
        default:
            break;
        }
    }
}

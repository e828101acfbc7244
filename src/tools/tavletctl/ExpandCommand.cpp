#include "ExpandCommand.h"

#include "ConfigSession.h"
#include "ConsolePrompt.h"

#include "common/TCodePage.h"
#include "engine/EngineSettingsFromConfig.h"
#include "engine/IcuFormatSettings.h"
#include "engine/TEngineServices.h"
#include "engine/TKeyIntake.h"
#include "engine/TPlayback.h"
#include "engine/TTavletFinder.h"
#include "platform/VirtualKeyName.h"
#include "platform/fake/FakePlatform.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/TDataFile.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace tavletctl {

namespace {

using namespace tavlets;
using fake::EventKind;

class PlaybackHost : public engine::TIntakeHost {
public:
    explicit PlaybackHost(engine::TPlayback& playback) : playback_(playback) {}
    void ExecuteTavlet(const engine::TPreparedTavlet& tavlet) override { playback_.Play(tavlet); }
    void RetypeSuffix(std::uint8_t lastTrigger, std::uint32_t keyDelay) override {
        playback_.RetypeSuffix(lastTrigger, keyDelay);
    }

private:
    engine::TPlayback& playback_;
};

const char* const kUsage =
    "usage: tavletctl expand [--suffix|--prefix=XY] [--case=1|2|3] [--solitary=0|1] "
    "[--title=TITLE] [--no-delays] [--program PATH] FILE TEXT";

std::string Printable(std::string_view ansi) {
    std::string out;
    for (unsigned char c : AnsiCodePage().ToUtf8(ansi)) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += char(c);
        }
    }
    return out;
}

// The events as one line: a key pressed and released at once shows as its
// name, other downs and ups as "Name-down" and "Name-up".
std::string Readable(const std::vector<fake::Event>& events, std::size_t from) {
    std::string out;
    const auto add = [&](const std::string& token) {
        if (!out.empty()) {
            out += ' ';
        }
        out += token;
    };
    for (std::size_t i = from; i < events.size(); ++i) {
        const fake::Event& e = events[i];
        switch (e.kind) {
        case EventKind::KeyDown:
            if (i + 1 < events.size() && events[i + 1].kind == EventKind::KeyUp &&
                events[i + 1].value == e.value) {
                add(platform::VirtualKeyName(platform::VirtualKey(e.value)));
                ++i;
            } else {
                add(platform::VirtualKeyName(platform::VirtualKey(e.value)) + "-down");
            }
            break;
        case EventKind::KeyUp:
            add(platform::VirtualKeyName(platform::VirtualKey(e.value)) + "-up");
            break;
        case EventKind::Delay:
            add("wait " + std::to_string(e.value) + "us");
            break;
        case EventKind::Sleep:
            if (e.value > 0) {
                add("sleep " + std::to_string(e.value) + "ms");
            }
            break;
        case EventKind::Clipboard:
            add("clipboard \"" + Printable(e.text) + "\"");
            break;
        case EventKind::Pump:
        case EventKind::Flush:
            break;
        }
    }
    return out;
}

// A flag's number: "--case=2" gives 2; out of range raises.
int FlagNumber(const std::string& arg, std::size_t at, int low, int high) {
    const std::string text = arg.substr(at);
    if (text.size() != 1 || text[0] < '0' + low || text[0] > '0' + high) {
        throw std::invalid_argument("'" + arg + "': the value is a number from " +
                                    std::to_string(low) + " to " + std::to_string(high));
    }
    return text[0] - '0';
}

// The settings the running program works with, from its preference store;
// the command line's flags override them.
int RunExpand(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    const std::unique_ptr<ConfigSession> session = OpenConfigSession(args);
    session->config->LoadSettings(0);
    engine::TEngineSettings settings;
    engine::LoadEngineSettings(*session->config, settings);
    if (session->prompt.errors != 0) {
        // The program itself would start with these settings as far as they
        // could be read: so does the trial, after saying so.
        std::fputs("tavletctl: the settings could not all be read; the rest are defaults\n",
                   stderr);
    }

    std::string title;
    std::vector<std::string> rest;
    for (const std::string& arg : args) {
        if (arg == "--suffix") {
            settings.UseSuffix = true;
        } else if (arg.rfind("--prefix=", 0) == 0) {
            settings.UseSuffix = false;
            settings.Prefix = arg.substr(9);
        } else if (arg.rfind("--case=", 0) == 0) {
            settings.CaseSensitive = FlagNumber(arg, 7, 1, 3);
        } else if (arg.rfind("--solitary=", 0) == 0) {
            settings.SolitaryUsage = FlagNumber(arg, 11, 0, 1) == 1;
        } else if (arg.rfind("--title=", 0) == 0) {
            title = arg.substr(8);
        } else if (arg == "--no-delays") {
            settings.Playback.TextMethod = 0;
            settings.Playback.BeforeBackspaceDelay = settings.Playback.BetweenBackspaceDelay =
                settings.Playback.AfterBackspaceDelay = 0;
            settings.Playback.DelayAfterModifierKeys = false;
        } else if (arg.rfind("--", 0) == 0) {
            throw std::invalid_argument("unknown flag '" + arg + "'\n" + kUsage);
        } else {
            rest.push_back(arg);
        }
    }
    if (rest.size() != 2) {
        throw std::invalid_argument(kUsage);
    }
    ConsolePrompt prompt(false);
    store::TDataFile file(platform::RealFileSystem(), prompt, rest[0], true);
    if (file.Status() != store::dfsReady) {
        std::fprintf(stderr, "tavletctl: %s cannot be used: %s\n", rest[0].c_str(),
                     file.LastError().empty() ? "not a tavlet file of the current format"
                                              : file.LastError().c_str());
        return 1;
    }

    fake::FakePlatform fake;
    fake.window.Set(1, AnsiCodePage().FromUtf8(title));
    engine::TEngineServices services{fake.keys, fake.clock, fake.clipboard, fake.window, fake.hook};
    engine::TPlayback playback(
        fake.keys, fake.clock, fake.clipboard, fake.hook, prompt, settings.Playback,
        engine::TPlayback::DateTimeExpander(engine::IcuFormatSettings(engine::SystemLocaleName())));
    PlaybackHost host(playback);
    engine::TTavletFinder finder;
    finder.AddFile(file.Rows());
    engine::TKeyIntake intake(settings, finder, services, host);

    const std::string text = AnsiCodePage().FromUtf8(rest[1]);
    int expansions = 0;
    for (const char& c : text) {
        fake.log.Clear();
        intake.IncomingTVKey(static_cast<std::uint8_t>(c));
        // The hook library clears InUse when the end-of-playback key reaches it.
        platform::StoreFlag(fake.hook.Data().InUse, 0);
        // Where held-back keys went out is no business of this listing.
        std::vector<fake::Event> events;
        for (const fake::Event& e : fake.log.Events()) {
            if (e.kind != EventKind::Flush) {
                events.push_back(e);
            }
        }
        if (events.empty()) {
            continue;
        }
        std::size_t erased = 0;
        std::size_t playFrom = 0;
        for (; playFrom < events.size(); ++playFrom) {
            const fake::Event& e = events[playFrom];
            if (e.kind == EventKind::Sleep || e.kind == EventKind::Clipboard ||
                ((e.kind == EventKind::KeyDown || e.kind == EventKind::KeyUp) &&
                 e.value != platform::vk::Back)) {
                break;
            }
            erased += e.kind == EventKind::KeyDown;
        }
        ++expansions;
        std::printf("after \"%s\": erase %zu, play: %s\n",
                    Printable(text.substr(0, std::size_t(&c - text.data()) + 1)).c_str(), erased,
                    Readable(events, playFrom).c_str());
    }
    if (expansions == 0) {
        std::printf("no tavlet fired\n");
    }
    return 0;
}

} // namespace

std::vector<Command> ExpandCommands() {
    return {{"expand",
             "[--suffix|--prefix=XY] [--case=N] [--solitary=N] [--title=T] [--no-delays] "
             "[--program PATH] FILE TEXT",
             "type TEXT against FILE with the program's settings (the flags override them) and "
             "show what would be erased and played",
             RunExpand}};
}

} // namespace tavletctl

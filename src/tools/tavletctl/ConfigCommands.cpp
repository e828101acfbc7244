#include "ConfigCommands.h"

#include "ConfigSession.h"

#include "common/TCodePage.h"
#include "config/TConfigFile.h"
#include "config/TConfigManager.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSystemInfo.h"

#include <cstdio>
#include <memory>
#include <string>

namespace tavletctl {

namespace {

using namespace tavlets;
using config::TConfigManager;

const config::SettingDef* Setting(const std::string& utf8Name) {
    const config::SettingDef* def = config::FindSetting(AnsiCodePage().FromUtf8(utf8Name));
    if (def == nullptr) {
        std::fprintf(stderr, "tavletctl: no setting named \"%s\" (see: tavletctl config list)\n",
                     utf8Name.c_str());
    }
    return def;
}

// The group a setting is loaded with.
int LoadCode(const config::SettingDef& def) {
    return (def.flags & config::sf::WithMru) ? config::grp::Mru : def.group;
}

std::string GroupName(int code) {
    const config::GroupDef* group = config::GroupByCode(code);
    return code == config::grp::Root ? "(root)" : group ? group->name : "";
}

int Get(std::vector<std::string> args) {
    auto session = OpenConfigSession(args);
    if (args.size() != 1) {
        std::fputs("tavletctl: usage: config get NAME\n", stderr);
        return 2;
    }
    const config::SettingDef* def = Setting(args[0]);
    if (def == nullptr) {
        return 2;
    }
    session->config->LoadSettings(LoadCode(*def));
    std::printf("%s\n", AnsiCodePage()
                            .ToUtf8(TConfigManager::ValueText(session->config->Value(def->name)))
                            .c_str());
    return session->prompt.errors == 0 ? 0 : 1;
}

int Set(std::vector<std::string> args) {
    auto session = OpenConfigSession(args);
    if (args.size() != 2) {
        std::fputs("tavletctl: usage: config set NAME VALUE\n", stderr);
        return 2;
    }
    const config::SettingDef* def = Setting(args[0]);
    if (def == nullptr) {
        return 2;
    }
    TConfigManager& cfg = *session->config;
    cfg.LoadSettings(LoadCode(*def));
    if (!cfg.SetFromText(def->name, AnsiCodePage().FromUtf8(args[1]))) {
        std::fprintf(stderr, "tavletctl: \"%s\" is not a value for \"%s\"\n", args[1].c_str(),
                     args[0].c_str());
        return 2;
    }
    cfg.SaveSetting(def->name);
    return session->prompt.errors == 0 ? 0 : 1;
}

int List(std::vector<std::string> args) {
    auto session = OpenConfigSession(args);
    if (args.size() > 1) {
        std::fputs("tavletctl: usage: config list [GROUP]\n", stderr);
        return 2;
    }
    TConfigManager& cfg = *session->config;
    cfg.LoadSettings(config::grp::All);
    bool any = false;
    for (const config::SettingDef& def : config::Settings()) {
        const std::string group = GroupName(def.group);
        if (!args.empty() && !AnsiCodePage().SameText(group, args[0])) {
            continue;
        }
        any = true;
        std::printf("%s\t%s\t%s\n", group.c_str(), def.name,
                    AnsiCodePage().ToUtf8(TConfigManager::ValueText(cfg.Value(def.name))).c_str());
    }
    if (!any) {
        std::fprintf(stderr, "tavletctl: no group named \"%s\"\n", args[0].c_str());
        return 2;
    }
    return session->prompt.errors == 0 ? 0 : 1;
}

// "config export FILE" and "config import FILE": the configuration file.
int Transfer(std::vector<std::string> args, bool isExport) {
    auto session = OpenConfigSession(args);
    if (args.size() != 1) {
        std::fprintf(stderr, "tavletctl: usage: config %s FILE\n", isExport ? "export" : "import");
        return 2;
    }
    TConfigManager& cfg = *session->config;
    cfg.LoadSettings(config::grp::All);
    config::TConfigFile file(
        cfg, platform::RealFileSystem(), session->prompt, config::kProgramFileVersion,
        config::TConfigFile::SystemVersionText(platform::RealSystemInfo().OsRelease()));
    const bool done = isExport ? file.ExportConfig(args[0]) : file.ImportConfig(args[0]);
    return done && session->prompt.errors == 0 ? 0 : 1;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fputs("tavletctl: usage: config get NAME | set NAME VALUE | list [GROUP] | "
                   "export FILE | import FILE\n",
                   stderr);
        return 2;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "get") {
        return Get(rest);
    }
    if (args[0] == "set") {
        return Set(rest);
    }
    if (args[0] == "list") {
        return List(rest);
    }
    if (args[0] == "export" || args[0] == "import") {
        return Transfer(rest, args[0] == "export");
    }
    std::fprintf(stderr, "tavletctl: unknown config command '%s'\n", args[0].c_str());
    return 2;
}

} // namespace

std::vector<Command> ConfigCommands() {
    return {{"config",
             "get NAME | set NAME VALUE | list [GROUP] | export FILE | import FILE "
             "[--program PATH]",
             "read or change a setting in the program's preference store; write or read "
             "the configuration file",
             Run}};
}

} // namespace tavletctl

#include "XdgFolders.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavlets::platform {

namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool IsAbsolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

} // namespace

XdgFolders::XdgFolders(EnvLookup env) : env_(std::move(env)) {
    if (!env_) {
        env_ = [](const std::string& name) -> std::optional<std::string> {
            const char* value = std::getenv(name.c_str());
            return value ? std::optional<std::string>(value) : std::nullopt;
        };
    }
}

std::optional<std::string> XdgFolders::Var(const std::string& name) const {
    return env_(name);
}

std::string XdgFolders::Home() const {
    const auto home = Var("HOME");
    return IsAbsolute(home) ? *home : std::string("/");
}

std::optional<std::string> UserDirFromText(const std::string& text, const std::string& name,
                                           const std::string& home) {
    std::istringstream in(text);
    std::string line;
    std::optional<std::string> found;
    while (std::getline(in, line)) {
        if (!line.starts_with(name + "=")) {
            continue;
        }
        std::string value = line.substr(name.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.starts_with("$HOME")) {
            value = home + value.substr(5);
        }
        if (!value.empty() && value.front() == '/') {
            found = value;
        }
    }
    return found;
}

std::string XdgFolders::UserDir(const std::string& name, const std::string& fallback) const {
    if (const auto direct = Var(name); IsAbsolute(direct)) {
        return WithSlash(*direct);
    }
    const auto configHome = Var("XDG_CONFIG_HOME");
    const std::string config =
        IsAbsolute(configHome) ? WithSlash(*configHome) : WithSlash(Home()) + ".config/";
    std::ifstream in(config + "user-dirs.dirs");
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        if (const auto dir = UserDirFromText(text.str(), name, Home())) {
            return WithSlash(*dir);
        }
    }
    return WithSlash(Home()) + fallback + "/";
}

std::string XdgFolders::FirstOfList(const std::string& name, const std::string& fallback) const {
    const auto dirs = Var(name);
    if (dirs && !dirs->empty()) {
        const std::string first = dirs->substr(0, dirs->find(':'));
        if (!first.empty() && first.front() == '/') {
            return WithSlash(first);
        }
    }
    return fallback;
}

std::string XdgFolders::Folder(int csidl) {
    auto xdg = [&](const char* var, const char* fallback) {
        const auto value = Var(var);
        return WithSlash(IsAbsolute(value) ? *value : WithSlash(Home()) + fallback);
    };
    switch (csidl) {
    case csidl::Personal:
        return UserDir("XDG_DOCUMENTS_DIR", "Documents");
    case csidl::Desktop:
        return UserDir("XDG_DESKTOP_DIR", "Desktop");
    case csidl::AppData:
        return xdg("XDG_CONFIG_HOME", ".config");
    case csidl::LocalAppData:
        return xdg("XDG_DATA_HOME", ".local/share");
    case csidl::CommonAppData:
        return "/etc/xdg/";
    case csidl::Startup:
        return xdg("XDG_CONFIG_HOME", ".config") + "autostart/";
    case csidl::CommonStartup:
        return FirstOfList("XDG_CONFIG_DIRS", "/etc/xdg/") + "autostart/";
    case csidl::CommonDocuments:
        return FirstOfList("XDG_DATA_DIRS", "/usr/local/share/");
    case csidl::ProgramFiles:
        return "/opt/";
    case csidl::ProgramFilesCommon:
        return "/usr/share/";
    default:
        return {};
    }
}

std::string XdgFolders::TempPath() {
    const auto runtime = Var("XDG_RUNTIME_DIR");
    if (IsAbsolute(runtime)) {
        return WithSlash(*runtime) + "tavlets/";
    }
    const auto cache = Var("XDG_CACHE_HOME");
    return WithSlash(IsAbsolute(cache) ? *cache : WithSlash(Home()) + ".cache") + "tavlets/";
}

} // namespace tavlets::platform

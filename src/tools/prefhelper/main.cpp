// prefhelper: the tasks that need an administrator's rights (the startup entry
// for all users, the preference location, the defaults for all users). The
// program starts it through pkexec; the exit status is 0 when the task is
// done, else an errno value (EINVAL for a command line it refuses, which
// changes nothing).

#include "HelperCommand.h"
#include "TPrefHelper.h"

#include "config/TConfigBase.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/XdgFolders.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <grp.h>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

using tavlets::tools::HelperPlaces;

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string OwnFolder(const char* argv0) {
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv0);
    return path.substr(0, path.rfind('/') + 1);
}

// The user pkexec ran us for; nothing when we were not started by pkexec.
struct Caller {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string name;
    std::string home;
};

std::optional<Caller> PkexecCaller(int& error) {
    const auto text = Env("PKEXEC_UID");
    if (!text) {
        return std::nullopt;
    }
    unsigned long uid = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), uid);
    const passwd* entry = nullptr;
    if (!text->empty() && ec == std::errc() && end == text->data() + text->size()) {
        entry = ::getpwuid(static_cast<uid_t>(uid));
    }
    if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/') {
        error = EINVAL;
        return std::nullopt;
    }
    return Caller{entry->pw_uid, entry->pw_gid, entry->pw_name, entry->pw_dir};
}

// Runs work with the caller's user, groups included, then takes root's back.
int AsUser(const Caller& caller, const std::function<void()>& work) {
    if (::geteuid() != 0 || caller.uid == 0) {
        work();
        return 0;
    }
    std::vector<gid_t> rootGroups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    if (::getgroups(static_cast<int>(rootGroups.size()), rootGroups.data()) < 0 ||
        ::initgroups(caller.name.c_str(), caller.gid) != 0 || ::setegid(caller.gid) != 0 ||
        ::seteuid(caller.uid) != 0) {
        const int error = errno;
        ::seteuid(0);
        ::setegid(0);
        ::setgroups(rootGroups.size(), rootGroups.data());
        return error != 0 ? error : EPERM;
    }
    work();
    if (::seteuid(0) != 0 || ::setegid(0) != 0 ||
        ::setgroups(rootGroups.size(), rootGroups.data()) != 0) {
        // Without root's rights again nothing more may happen.
        std::_Exit(EPERM);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto command = tavlets::tools::ParseHelperCommand(arguments, error);
    if (!command) {
        std::cerr << "prefhelper: " << error
                  << "\nusage: prefhelper /SetStartupShortcut [/delay:<seconds>] "
                     "[/cmdline:<parameters>]\n"
                     "       prefhelper /DelStartupShortcut\n"
                     "       prefhelper [/T<top>] [/L<left>] /PrefsLocation:<0-3>\n"
                     "       prefhelper /PrefsDefault:<group>,..., [/ConfigHome:<folder>]\n";
        return EINVAL;
    }
    int callerError = 0;
    const std::optional<Caller> caller = PkexecCaller(callerError);
    if (callerError != 0) {
        std::cerr << "prefhelper: PKEXEC_UID names no user with a home folder\n";
        return callerError;
    }

    const std::string folder = OwnFolder(argv[0]);
    HelperPlaces places{folder + "tavlet",
                        "/etc/xdg/autostart/",
                        "/etc/xdg/tavlets/machine.reg",
                        folder + "PrefLocation.ini",
                        "",
                        ""};
    // For the tests: every machine-wide place under one folder. pkexec starts
    // us with a clean environment (and sets PKEXEC_UID), so no user can steer
    // an elevated run through this; it is still ignored whenever PKEXEC_UID is
    // there or the rights differ from the user's.
    const auto testRoot = Env("TAVLETS_PREFHELPER_ROOT");
    if (testRoot && !testRoot->empty() && testRoot->front() == '/' && !caller &&
        ::getuid() == ::geteuid() && ::getgid() == ::getegid()) {
        const std::string root = testRoot->back() == '/' ? *testRoot : *testRoot + "/";
        places.autostartFolder = root + "etc/xdg/autostart/";
        places.machineHive = root + "etc/xdg/tavlets/machine.reg";
        places.prefLocationFile = root + "PrefLocation.ini";
    }

    tavlets::tools::TPrefHelper::AsCaller asCaller = [](const std::function<void()>& work) {
        work();
        return 0;
    };
    if (caller) {
        // Started by pkexec, which passes on no environment: the settings are
        // those of the user who asked, read with that user's rights, from the
        // folder the program named ($XDG_CONFIG_HOME) when it is that user's
        // own, else from the usual place in their home.
        const std::string usual = caller->home + "/.config";
        const std::string configHome = command->configHome.empty() ? usual : command->configHome;
        places.userHive = configHome + "/tavlets/user.reg";
        places.namedUserFolder = configHome == usual ? "" : configHome;
        asCaller = [c = *caller](const std::function<void()>& work) { return AsUser(c, work); };
    } else if (!command->configHome.empty()) {
        // Started directly, with the rights of whoever started it.
        places.userHive = command->configHome + "/tavlets/user.reg";
        places.namedUserFolder = command->configHome;
    } else {
        tavlets::platform::XdgFolders folders;
        places.userHive =
            tavlets::config::DefaultUserHive(folders, tavlets::platform::RealSystemInfo());
    }

    tavlets::tools::TPrefHelper helper(tavlets::platform::RealFileSystem(), places, asCaller);
    std::string message;
    const int code = helper.Run(*command, message);
    if (!message.empty()) {
        std::cerr << "prefhelper: " << message << "\n";
    }
    return code;
}

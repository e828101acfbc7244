// The entry that starts the program at login, and the association of tavlet
// files with the program.

#include "TConfigBase.h"

#include "MimeAssociation.h"
#include "common/CallTrail.h"
#include "common/TCodePage.h"
#include "platform/ReadSmallFile.h"

#include <cerrno>

namespace tavlets::config {

namespace {

const char* const kProduct = "Tavlets";

bool IsEntryOn(const std::optional<std::string>& text) {
    if (!text) {
        return false;
    }
    const StartupEntryInfo info = ReadStartupEntry(*text);
    return info.valid && !info.hidden;
}

// The absolute folders of a ":"-separated list, each with a trailing "/".
std::vector<std::string> SplitFolderList(const std::string& value) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t end = value.find(':', start);
        if (end == std::string::npos) {
            end = value.size();
        }
        const std::string folder = value.substr(start, end - start);
        start = end + 1;
        if (folder.starts_with('/')) {
            folders.push_back(folder.ends_with('/') ? folder : folder + "/");
        }
    }
    return folders;
}

} // namespace

std::optional<std::string> TConfigBase::ReadIfThere(const std::string& path, bool& failed) {
    platform::FileError error;
    auto text = platform::ReadSmallFile(context_.files, path, error);
    failed = !text && error.code != ENOENT && error.code != ENOTDIR;
    return text;
}

bool TConfigBase::RemoveStartupEntry(const std::string& path) {
    platform::FileError error;
    return !context_.files.Exists(path) || context_.files.Remove(path, error);
}

void TConfigBase::ReportStartupError(const std::string& systemText, const std::string& addition) {
    const std::string start =
        systemText.empty() ? std::string("An error") : "The error '" + systemText + "'";
    Prompt().Ask(std::string(kProduct) + " Startup Shortcut Error",
                 start + " prevented setting the " + kProduct + " Startup Shortcut. " + addition,
                 PromptButtons::Ok, PromptIcon::None);
}

bool TConfigBase::CheckWinStartup(const std::string& name) {
    TrailBracket trail("TConfigBase.CheckWinStartup ");
    if (location_ == plOnUSB) {
        return false;
    }
    bool failed = false;
    const std::string user = context_.folders.Folder(platform::csidl::Startup);
    if (!user.empty()) {
        // The user's entry of the same name takes the place of the one for all
        // users, also to switch it off.
        if (const auto text = ReadIfThere(user + name, failed); text || failed) {
            return IsEntryOn(text);
        }
    }
    const std::string common = context_.folders.Folder(platform::csidl::CommonStartup);
    return !common.empty() && IsEntryOn(ReadIfThere(common + name, failed));
}

bool TConfigBase::SetWinStartup(bool enable, bool useDelay, int delay,
                                const std::string& parameters) {
    TrailBracket trail("TConfigBase.SetWinStartup ");
    if (location_ == plOnUSB) {
        return false; // a program on a removable drive is not started at login
    }
    const std::string user = context_.folders.Folder(platform::csidl::Startup);
    const std::string common = context_.folders.Folder(platform::csidl::CommonStartup);
    if (user.empty()) {
        ReportStartupError("", "This system has no autostart folder.");
        return false;
    }
    const std::string userEntry = user + kStartupEntryName;
    const std::string commonEntry = common.empty() ? std::string() : common + kStartupEntryName;
    platform::FileError error;
    bool failed = false;

    if (!enable) {
        if (!RemoveStartupEntry(userEntry)) {
            ReportStartupError("", "The entry " + userEntry + " could not be removed.");
            return false;
        }
        if (commonEntry.empty() || RemoveStartupEntry(commonEntry)) {
            return true;
        }
        // The entry for all users is where only an administrator may remove it.
        bool removed = false;
        if (elevated_) {
            const int code =
                RunElevated("Removing the startup shortcut for all users", {"/DelStartupShortcut"});
            removed = code == 0;
            if (!removed) {
                ReportStartupError(SystemErrorText(code), "");
            }
        }
        if (removed) {
            return true;
        }
        // An entry of the user's own switches it off for this user at least;
        // without the administrator that is all that could be done.
        if (context_.files.CreateDirectories(user, error) &&
            context_.files.WriteAllAtomic(userEntry, HiddenStartupEntryText(context_.programPath),
                                          error)) {
            return !elevated_;
        }
        ReportStartupError(error.message, "");
        return false;
    }

    const bool allUsers = location_ == plRegistry && !commonEntry.empty() &&
                          RegKeyWritable(kRootKey, RegRoot::LocalMachine);
    const auto commonText = commonEntry.empty() ? std::nullopt : ReadIfThere(commonEntry, failed);
    if (!allUsers && IsEntryOn(commonText)) {
        // Started for all users already; only a switch of the user's own that
        // keeps it off has to go.
        const auto own = ReadIfThere(userEntry, failed);
        if (own && ReadStartupEntry(*own).hidden && !RemoveStartupEntry(userEntry)) {
            ReportStartupError("", "The entry " + userEntry + " could not be removed.");
            return false;
        }
        // Other settings for all users are the administrator's to give. The
        // parameters leave the program as UTF-8, as desktop entries hold them.
        const std::string typed = AnsiCodePage().ToUtf8(parameters);
        std::vector<std::string> wanted{context_.programPath};
        for (std::string& argument : StartupArguments(useDelay, delay, typed)) {
            wanted.push_back(std::move(argument));
        }
        if (!elevated_ || ReadStartupEntry(*commonText).command == wanted) {
            return true;
        }
        std::vector<std::string> arguments{"/SetStartupShortcut"};
        if (useDelay && delay > 0) {
            arguments.push_back("/delay:" + std::to_string(delay));
        }
        if (!typed.empty()) {
            arguments.push_back("/cmdline:" + typed);
        }
        const int code = RunElevated("Setting startup shortcut", arguments);
        if (code != 0) {
            ReportStartupError(SystemErrorText(code), "");
            return false;
        }
        return true;
    }
    const std::string folder = allUsers ? common : user;
    const std::string target = allUsers ? commonEntry : userEntry;
    // Settings hold the ANSI code page; desktop entries hold UTF-8.
    const std::string text = StartupEntryText(
        context_.programPath, StartupArguments(useDelay, delay, AnsiCodePage().ToUtf8(parameters)));
    if (!context_.files.CreateDirectories(folder, error) ||
        !context_.files.WriteAllAtomic(target, text, error)) {
        ReportStartupError(error.message,
                           allUsers ? "Starting " + std::string(kProduct) +
                                          " for all users at login needs the right to write " +
                                          folder + ", which only an administrator has."
                                    : std::string());
        return false;
    }
    if (allUsers && !RemoveStartupEntry(userEntry)) {
        ReportStartupError("", "The entry " + userEntry + " could not be removed.");
        return false;
    }
    return true;
}

std::vector<std::string> TConfigBase::XdgList(const std::string& name,
                                              const std::string& fallback) {
    std::vector<std::string> folders = SplitFolderList(context_.system.Env(name).value_or(""));
    return folders.empty() ? SplitFolderList(fallback) : folders;
}

std::vector<std::string> TConfigBase::MimeAppsLists() {
    std::vector<std::string> names;
    const std::string desktops = context_.system.Env("XDG_CURRENT_DESKTOP").value_or("");
    std::size_t start = 0;
    while (start < desktops.size()) {
        std::size_t end = desktops.find(':', start);
        if (end == std::string::npos) {
            end = desktops.size();
        }
        const std::string desktop = AnsiCodePage().LowerCase(desktops.substr(start, end - start));
        if (!desktop.empty() && desktop.find('/') == std::string::npos) {
            names.push_back(desktop + "-mimeapps.list");
        }
        start = end + 1;
    }
    names.push_back("mimeapps.list");
    // In the order of precedence of the XDG rules.
    std::vector<std::string> folders{context_.folders.Folder(platform::csidl::AppData)};
    for (const std::string& folder : XdgList("XDG_CONFIG_DIRS", "/etc/xdg")) {
        folders.push_back(folder);
    }
    folders.push_back(context_.folders.Folder(platform::csidl::LocalAppData) + "applications/");
    for (const std::string& folder : XdgList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
        folders.push_back(folder + "applications/");
    }
    std::vector<std::string> lists;
    for (const std::string& folder : folders) {
        if (folder.starts_with('/')) {
            for (const std::string& name : names) {
                lists.push_back(folder + name);
            }
        }
    }
    return lists;
}

bool TConfigBase::OurDesktopEntryFound() {
    std::vector<std::string> folders{context_.folders.Folder(platform::csidl::LocalAppData)};
    for (const std::string& folder : XdgList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
        folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
        if (folder.starts_with('/') &&
            context_.files.Exists(folder + "applications/" + kDesktopId)) {
            return true;
        }
    }
    return false;
}

bool TConfigBase::IsFileAssociated() {
    bool failed = false;
    for (const std::string& list : MimeAppsLists()) {
        if (const auto text = ReadIfThere(list, failed)) {
            if (const auto ours = DefaultIsOurs(KeyFile(*text))) {
                return *ours && OurDesktopEntryFound();
            }
        }
    }
    return false;
}

bool TConfigBase::SetFileAssociation() {
    const std::string configHome = context_.folders.Folder(platform::csidl::AppData);
    const std::string dataHome = context_.folders.Folder(platform::csidl::LocalAppData);
    // The user's general list, and a desktop's own list of the user's that
    // would otherwise still name another program.
    std::vector<std::pair<std::string, std::string>> changes;
    bool failed = configHome.empty() || dataHome.empty();
    for (const std::string& list : MimeAppsLists()) {
        if (failed || !list.starts_with(configHome) ||
            list.find('/', configHome.size()) != std::string::npos) {
            continue;
        }
        const auto text = ReadIfThere(list, failed);
        const bool general = list == configHome + "mimeapps.list";
        if (failed || (!general && !(text && DefaultIsOurs(KeyFile(*text)).has_value()))) {
            continue;
        }
        KeyFile mimeApps(text.value_or(""));
        AssociateOurs(mimeApps);
        changes.emplace_back(list, mimeApps.Text());
    }
    // The entry goes first: a run cut short never leaves a list naming an
    // entry that is not there.
    const std::string newEntry = dataHome + "applications/" + kDesktopId;
    const bool entryMissing = !failed && !OurDesktopEntryFound();
    if (entryMissing) {
        changes.insert(changes.begin(), {newEntry, AppEntryText(context_.programPath)});
    }
    platform::FileError error;
    for (const auto& [path, text] : changes) {
        if (failed) {
            break;
        }
        const std::string folder = path.substr(0, path.rfind('/'));
        failed = !context_.files.CreateDirectories(folder, error) ||
                 !context_.files.WriteAllAtomic(path, text, error);
    }
    if (failed) {
        // An entry no list names is not left behind.
        platform::FileError ignored;
        if (entryMissing && context_.files.Exists(newEntry)) {
            context_.files.Remove(newEntry, ignored);
        }
        Prompt().Ask(kProduct,
                     "Cannot modify file associations for \".TVX\" filetype.  You do not have the "
                     "necessary permissions to perform this task.  Please contact your system "
                     "administrator for more details.",
                     PromptButtons::Ok, PromptIcon::Error);
        return false;
    }
    return true;
}

} // namespace tavlets::config

#pragma once
// The special folders as XDG folders:
//   documents        XDG_DOCUMENTS_DIR (user-dirs.dirs), else ~/Documents
//   desktop          XDG_DESKTOP_DIR, else ~/Desktop
//   roaming data     $XDG_CONFIG_HOME, else ~/.config
//   local data       $XDG_DATA_HOME, else ~/.local/share
//   common data      /etc/xdg
//   startup          $XDG_CONFIG_HOME/autostart (else ~/.config/autostart)
//   common startup   the first of $XDG_CONFIG_DIRS (else /etc/xdg) + /autostart
//   shared documents the first of $XDG_DATA_DIRS, else /usr/local/share
//   program files    /opt, common program files /usr/share
//   temporary        $XDG_RUNTIME_DIR/tavlets, else $XDG_CACHE_HOME/tavlets (else
//                    ~/.cache/tavlets): the program's scratch files and error reports
//                    go where only this user can write, never to a shared /tmp

#include "platform/SpecialFolders.h"

#include <functional>
#include <optional>
#include <string>

namespace tavlets::platform {

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

class XdgFolders : public SpecialFolders {
public:
    // env answers environment variables (the process's own by default).
    explicit XdgFolders(EnvLookup env = {});
    std::string Folder(int csidl) override;
    std::string TempPath() override;

private:
    std::optional<std::string> Var(const std::string& name) const;
    std::string Home() const;
    std::string UserDir(const std::string& name, const std::string& fallback) const;
    // The first absolute folder of a ":"-separated list variable, with "/".
    std::string FirstOfList(const std::string& name, const std::string& fallback) const;

    EnvLookup env_;
};

// Parses one "XDG_..._DIR" entry of a user-dirs.dirs text ("$HOME/Documents").
std::optional<std::string> UserDirFromText(const std::string& text, const std::string& name,
                                           const std::string& home);

} // namespace tavlets::platform

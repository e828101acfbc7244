#pragma once
// What prefhelper does for a checked command line. Every file it writes is a
// fixed name in one of the places below (none comes from the command line),
// and every file is replaced whole through a new file and a rename.

#include "HelperCommand.h"
#include "platform/FileSystem.h"

#include <functional>
#include <string>

namespace tavlets::tools {

struct HelperPlaces {
    std::string program;          // the main program the startup entry starts
    std::string autostartFolder;  // the autostart folder for all users, with "/"
    std::string machineHive;      // the machine-wide settings
    std::string prefLocationFile; // "PrefLocation.ini" beside the program
    std::string userHive;         // the calling user's settings
    // The folder above userHive when the caller named it: the settings are
    // read only when it is the caller's own folder, closed to others' writing.
    std::string namedUserFolder;
};

class TPrefHelper {
public:
    // asCaller runs what it is given with the rights of the user who started
    // the helper (so that root never reads a file that user could not read).
    // It returns an errno value when it cannot take those rights, else 0.
    using AsCaller = std::function<int(const std::function<void()>&)>;

    TPrefHelper(platform::FileSystem& files, HelperPlaces places, AsCaller asCaller);

    // 0 when done, else an errno value; a description of a failure goes to
    // message.
    int Run(const HelperCommand& command, std::string& message);

private:
    int SetStartup(const HelperCommand& command, std::string& message);
    int DelStartup(std::string& message);
    int PrefsLocation(const HelperCommand& command, std::string& message);
    int PrefsDefault(const HelperCommand& command, std::string& message);

    platform::FileSystem& files_;
    HelperPlaces places_;
    AsCaller asCaller_;
};

} // namespace tavlets::tools

#pragma once
// Where the user's and the machine's folders are. The numbers are the shell's
// special-folder numbers (CSIDL) the product names its folders by; the Linux
// backend maps them to XDG folders.

#include <string>

namespace tavlets::platform {

namespace csidl {
inline constexpr int Personal = 5; // documents
inline constexpr int Startup = 7;  // programs started when the user logs in
inline constexpr int Desktop = 16;
inline constexpr int CommonStartup = 24; // programs started when anyone logs in
inline constexpr int AppData = 26;       // roaming application data
inline constexpr int LocalAppData = 28;  // application data of this machine
inline constexpr int CommonAppData = 35; // application data of all users
inline constexpr int ProgramFiles = 38;
inline constexpr int ProgramFilesCommon = 43;
inline constexpr int CommonDocuments = 46; // shared documents
} // namespace csidl

class SpecialFolders {
public:
    virtual ~SpecialFolders() = default;
    // The folder with a trailing "/", or empty when this system has none.
    virtual std::string Folder(int csidl) = 0;
    // The system's temporary folder with a trailing "/", or empty.
    virtual std::string TempPath() = 0;
};

} // namespace tavlets::platform

#pragma once
// A portable drive in a temporary folder: <root>/Apps/Roamdeck is the menu's
// folder, and each program gets a folder beside it with its PortableApp.ini
// and its program file (a copy of the idle test program, a script, or any
// bytes).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace tavlets::testing {

class FakeDrive {
public:
    FakeDrive() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "roamdeck-drive-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(MenuFolder());
    }
    ~FakeDrive() {
        // Programs still idling are told to end.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(AppsFolder(), error)) {
            if (std::filesystem::exists(entry.path() / "started")) {
                std::ofstream(entry.path() / "stop");
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        std::filesystem::remove_all(root_, error);
    }
    FakeDrive(const FakeDrive&) = delete;
    FakeDrive& operator=(const FakeDrive&) = delete;

    std::string Root() const { return root_; }
    std::string AppsFolder() const { return root_ + "/Apps/"; }
    std::string MenuFolder() const { return root_ + "/Apps/Roamdeck"; }
    std::string Folder(const std::string& name) const { return AppsFolder() + name + "/"; }

    void Write(const std::string& path, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A program folder with its PortableApp.ini.
    void Ini(const std::string& folder, const std::string& text) const {
        Write(Folder(folder) + "PortableApp.ini", text);
    }
    static std::string IniText(const std::string& exe, const std::string& name,
                               const std::string& description, const std::string& autoRun = "No") {
        return "[ProgramInfo]\r\nExe=" + exe + "\r\nName=" + name +
               "\r\nDescription=" + description + "\r\n\r\n[Preferences]\r\nAutoRun=" + autoRun +
               "\r\n";
    }
    // A copy of the idle program as folder/file.
    void IdleProgram(const std::string& folder, const std::string& file) const {
        std::filesystem::create_directories(
            std::filesystem::path(Folder(folder) + file).parent_path());
        std::filesystem::copy_file(IDLE_PROGRAM, Folder(folder) + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Script(const std::string& folder, const std::string& file, const std::string& body) const {
        Write(Folder(folder) + file, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(Folder(folder) + file, std::filesystem::perms::owner_all);
    }
    // Waits until the program of the folder wrote its "started" note.
    bool WaitStarted(const std::string& folder, int milliseconds = 5000) const {
        return WaitFor([&] { return std::filesystem::exists(Folder(folder) + "started"); },
                       milliseconds);
    }
    void Stop(const std::string& folder) const { std::ofstream(Folder(folder) + "stop"); }

    template <typename Condition> static bool WaitFor(Condition condition, int milliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    std::string root_;
};

} // namespace tavlets::testing

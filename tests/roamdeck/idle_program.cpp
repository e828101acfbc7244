// A program for the drive-menu tests to start: it notes where it was started
// ("started" in its working folder: the folder, then its arguments, one a
// line) and then idles until a file "stop" appears there, or a minute passed.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path here = fs::current_path();
    {
        std::ofstream out(here / "started.tmp");
        out << here.string() << "\n";
        for (int i = 1; i < argc; ++i) {
            out << argv[i] << "\n";
        }
    }
    fs::rename(here / "started.tmp", here / "started");
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(here / "stop") && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

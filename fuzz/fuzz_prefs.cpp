// Fuzzing the readers of preference files: a registry hive and an INI file
// given as bytes. Whatever they hold, reading must not crash, and what we
// write back must read again without a single problem and write the same
// bytes a second time.

#include "MemoryFileSystem.h"

#include "config/IniFile.h"
#include "config/RegHive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tavlets;

class Files : public fuzzing::MemoryFileSystem {
public:
    bool CreateDirectories(const std::string&, platform::FileError&) override { return true; }
};

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

template <class Store, class Change>
void RoundTrip(const std::string& bytes, Change change, const char* path, Store* (*make)(Files&)) {
    Files files;
    files.files[path] = bytes;
    {
        std::unique_ptr<Store> store(make(files));
        store->Refresh();
        change(*store);
        store->Flush();
    }
    const std::string first = files.files[path];
    std::unique_ptr<Store> again(make(files));
    again->Refresh();
    Check(again->TakeProblems().empty());
    change(*again);
    again->Flush();
    Check(files.files[path] == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if (data[0] & 1) {
            RoundTrip<config::RegHive>(
                bytes,
                [](config::RegHive& hive) {
                    hive.SetValue("Software\\Fuzz", "Value", config::RegValue::Dword(1));
                },
                "/mem/hive.reg",
                [](Files& f) {
                    return new config::RegHive(f, "/mem/hive.reg", "HKEY_CURRENT_USER");
                });
        } else {
            RoundTrip<config::IniFile>(
                bytes, [](config::IniFile& ini) { ini.Write("Fuzz", "Value", "1"); },
                "/mem/Tavlets.ini",
                [](Files& f) { return new config::IniFile(f, "/mem/Tavlets.ini"); });
        }
    } catch (const platform::FileIOError&) {
        // A file that cannot be read is reported, not a crash.
    }
    return 0;
}

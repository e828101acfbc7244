// Feeds arbitrary bytes to the readers of desktop entries (a portable
// drive's programs and the autostart entries are other people's files): the
// key file and its Exec line. Whatever the bytes, reading must not fail, a
// value set reads back the same from the text written, and the arguments of
// an Exec line read back the same from the line written for them.

#include "config/ExecLine.h"
#include "config/KeyFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavlets::config;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string group = "Desktop Entry";

    KeyFile entry(text);
    for (const char* key : {"Type", "Exec", "Icon", "Name", "Path", "Hidden"}) {
        (void)entry.Get(group, key);
    }
    const std::string exec = entry.Get(group, "Exec").value_or(text);
    if (const auto arguments = SplitExecLine(exec)) {
        Check(!arguments->empty());
        Check(SplitExecLine(ExecLine(*arguments)) == arguments);
    }
    (void)SplitTypedParameters(text);
    (void)KeyFile::SplitList(text);

    // The bytes as a value: set into the file read, then read from its text.
    entry.Set(group, "X-Value", text);
    Check(KeyFile(entry.Text()).Get(group, "X-Value") == text);
    return 0;
}

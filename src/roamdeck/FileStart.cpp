#include "FileStart.h"

#include "platform/FileSystem.h"

namespace tavlets::roamdeck {

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t limit) {
    platform::FileError error;
    // The file system refuses a pipe, a socket or a device at the open.
    const std::unique_ptr<platform::File> file = platform::RealFileSystem().Open(
        path, platform::fm::OpenRead | platform::fm::ShareDenyNone, error);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes(limit, '\0');
    try {
        bytes.resize(file->ReadAt(0, bytes.data(), bytes.size()));
    } catch (const platform::FileIOError&) {
        return std::nullopt; // a folder, or a read that failed
    }
    return bytes;
}

} // namespace tavlets::roamdeck

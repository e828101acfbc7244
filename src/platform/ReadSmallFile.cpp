#include "ReadSmallFile.h"

#include <algorithm>
#include <cerrno>

namespace tavlets::platform {

std::string TooLargeText() {
    return "It is larger than " + std::to_string(MaxSmallFileBytes >> 20) +
           " MB, more than a file of settings holds: it was not read and is left as it is.";
}

std::optional<std::string> ReadSmallFile(FileSystem& files, const std::string& path,
                                         FileError& error) {
    const std::unique_ptr<File> file = files.Open(path, fm::OpenRead | fm::ShareDenyNone, error);
    if (!file) {
        return std::nullopt;
    }
    try {
        const std::uint64_t size = file->Size();
        if (size > MaxSmallFileBytes) {
            error = {EFBIG, TooLargeText()};
            return std::nullopt;
        }
        // Read to the end, which lies past the size seen above when the file
        // grows meanwhile; one byte over the bound is enough to know.
        std::string bytes;
        bytes.reserve(std::size_t(size));
        constexpr std::size_t kChunk = 64 * 1024;
        for (;;) {
            const std::size_t at = bytes.size();
            const std::size_t want =
                std::min<std::size_t>(kChunk, std::size_t(MaxSmallFileBytes) + 1 - at);
            bytes.resize(at + want);
            const std::size_t got = file->ReadAt(at, bytes.data() + at, want);
            bytes.resize(at + got);
            if (bytes.size() > MaxSmallFileBytes) {
                error = {EFBIG, TooLargeText()};
                return std::nullopt;
            }
            if (got < want) {
                return bytes;
            }
        }
    } catch (const FileIOError& e) {
        error = {e.Code(), e.what()};
        return std::nullopt;
    }
}

} // namespace tavlets::platform

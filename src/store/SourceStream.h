#pragma once
// A source file read front to back in blocks, so that only a block of it is
// in memory at a time. Reads raise platform::FileIOError with the system's text.

#include "platform/FileSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavlets::store {

class SourceStream {
public:
    // Opens the file for reading, letting other programs read and write it.
    SourceStream(platform::FileSystem& files, const std::string& path);

    // The next byte, or -1 at the end of the file.
    int Get() {
        if (pos_ == end_ && !Fill()) {
            return -1;
        }
        return static_cast<unsigned char>(block_[pos_++]);
    }
    // Appends up to n bytes to out; returns how many there were.
    std::size_t Read(std::string& out, std::size_t n);
    // Bytes consumed so far.
    std::uint64_t Offset() const { return fileOffset_ - (end_ - pos_); }

    static constexpr std::size_t BlockSize = 64 * 1024;

private:
    bool Fill();

    std::unique_ptr<platform::File> file_;
    std::vector<char> block_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t fileOffset_ = 0; // of the end of the block
    bool atEnd_ = false;
};

} // namespace tavlets::store

#include "SourceStream.h"

#include <algorithm>

namespace tavlets::store {

SourceStream::SourceStream(platform::FileSystem& files, const std::string& path)
    : block_(BlockSize) {
    platform::FileError error;
    file_ = files.Open(path, platform::fm::OpenRead | platform::fm::ShareDenyNone, error);
    if (!file_) {
        throw platform::FileIOError(error.code, error.message);
    }
}

bool SourceStream::Fill() {
    if (atEnd_) {
        return false;
    }
    const std::size_t got = file_->ReadAt(fileOffset_, block_.data(), block_.size());
    fileOffset_ += got;
    pos_ = 0;
    end_ = got;
    if (got == 0) {
        atEnd_ = true;
    }
    return got > 0;
}

std::size_t SourceStream::Read(std::string& out, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        if (pos_ == end_ && !Fill()) {
            break;
        }
        const std::size_t take = std::min(n - done, end_ - pos_);
        out.append(block_.data() + pos_, take);
        pos_ += take;
        done += take;
    }
    return done;
}

} // namespace tavlets::store

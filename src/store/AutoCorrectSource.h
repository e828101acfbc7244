#pragma once
// A word processor's AutoCorrect list (.acl): an 18-byte header, then entries
// of a 16-bit value, a 16-bit count and that many UTF-16LE code units (the
// name), then again a value, a count and the code units (the replacement).
// An entry whose value and count are both 0 ends the list. The texts are
// converted to the ANSI code page; AutoCorrect entries are always plain text.

#include "ImportSource.h"
#include "SourceStream.h"

#include <string>

namespace tavlets::store {

class AutoCorrectSource : public ImportSource {
public:
    AutoCorrectSource(platform::FileSystem& files, const std::string& path)
        : stream_(files, path) {}
    bool Next(ImportItem& item) override;

    static constexpr std::uint64_t HeaderBytes = 18;
    static constexpr unsigned MaxUnits = 512;

private:
    // A 16-bit value; false at a clean end of the file when atEntryStart.
    bool ReadU16(std::uint16_t& value, bool atEntryStart);
    std::string ReadText(unsigned units);
    [[noreturn]] void Fail(const std::string& what) const;

    SourceStream stream_;
    bool started_ = false;
    bool done_ = false;
    long long entry_ = 0;
    std::uint64_t entryOffset_ = 0;
};

} // namespace tavlets::store

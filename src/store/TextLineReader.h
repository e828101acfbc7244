#pragma once
// The lines of a text source as the line-based imports read them: a line ends
// at a line feed, every carriage return is dropped (one before the line feed
// and one on its own alike), and a Ctrl-Z ends the file.

#include "SourceStream.h"

#include <cstddef>
#include <string>

namespace tavlets::store {

class TextLineReader {
public:
    explicit TextLineReader(SourceStream& source) : source_(source) {}

    // The next line, without its end; false at the end of the file. A line
    // longer than MaxLineBytes raises ImportFormatError.
    bool NextLine(std::string& line);
    // The number of the line NextLine gave last (1 for the first).
    long long LineNumber() const { return line_; }

    static constexpr std::size_t MaxLineBytes = 16u << 20;

private:
    SourceStream& source_;
    long long line_ = 0;
    bool ended_ = false;
};

} // namespace tavlets::store

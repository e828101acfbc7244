#include "TextLineReader.h"

#include "ImportFormatError.h"

namespace tavlets::store {

namespace {
constexpr int CtrlZ = 26;
}

bool TextLineReader::NextLine(std::string& line) {
    line.clear();
    if (ended_) {
        return false;
    }
    bool any = false;
    for (;;) {
        const int c = source_.Get();
        if (c < 0 || c == CtrlZ) {
            ended_ = true;
            if (!any) {
                return false;
            }
            break;
        }
        any = true;
        if (c == '\n') {
            break;
        }
        if (c == '\r') {
            continue;
        }
        if (line.size() >= MaxLineBytes) {
            throw ImportFormatError("line " + std::to_string(line_ + 1),
                                    "the line is longer than " +
                                        std::to_string(MaxLineBytes >> 20) + " MB");
        }
        line += char(c);
    }
    ++line_;
    return true;
}

} // namespace tavlets::store

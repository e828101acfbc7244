#include "PeerJson.h"

#include "ImportFormatError.h"
#include "PeerText.h"

#include <nlohmann/json.hpp>

namespace tavlets::store {

nlohmann::json ParsePeerJson(const std::string& text, const std::string& prefix) {
    const std::size_t bad = FirstBadUtf8(text);
    if (bad != std::string::npos) {
        throw ImportFormatError(prefix + "line " + std::to_string(LineOfOffset(text, bad)),
                                "the file is not UTF-8 text");
    }
    // The nesting and the number of values, counted before parsing: the tree
    // takes some tens of bytes a value. (A parse with a callback to count
    // them would take time in the square of a long list's length.)
    int depth = 0;
    std::size_t values = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxPeerJsonDepth) {
                throw ImportFormatError(prefix + "line " + std::to_string(LineOfOffset(text, i)),
                                        "the data is nested more than " +
                                            std::to_string(MaxPeerJsonDepth) + " levels deep");
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
        if (!inString && (c == ',' || c == '[' || c == '{') && ++values > MaxPeerJsonValues) {
            throw ImportFormatError(prefix + "line " + std::to_string(LineOfOffset(text, i)),
                                    "the file has more than " + std::to_string(MaxPeerJsonValues) +
                                        " values, more than a library of this kind holds");
        }
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        const std::size_t colon = what.find(": ");
        if (colon != std::string::npos) {
            what = what.substr(colon + 2);
        }
        throw ImportFormatError(prefix + "line " + std::to_string(LineOfOffset(text, at)),
                                "the file is not valid JSON: " + what);
    } catch (const nlohmann::json::exception& e) {
        // A number too large for any type, and the like: where is not told.
        std::string what = e.what();
        const std::size_t close = what.find("] ");
        throw ImportFormatError(prefix.empty() ? "the file" : prefix.substr(0, prefix.size() - 1),
                                "it holds data that cannot be read: " +
                                    (close == std::string::npos ? what : what.substr(close + 2)));
    }
}

} // namespace tavlets::store

#include "PeerJson.h"

#include "ImportFormatError.h"
#include "PeerText.h"

#include <nlohmann/json.hpp>

namespace tavlets::store {

namespace {

struct TooDeep {};

} // namespace

nlohmann::json ParsePeerJson(const std::string& text, const std::string& prefix) {
    const std::size_t bad = FirstBadUtf8(text);
    if (bad != std::string::npos) {
        throw ImportFormatError(prefix + "line " + std::to_string(LineOfOffset(text, bad)),
                                "the file is not UTF-8 text");
    }
    // The depth of the value read last, for the line of a too deep one.
    std::size_t depthSeenAt = 0;
    try {
        return nlohmann::json::parse(text, [&](int depth, nlohmann::json::parse_event_t event,
                                               nlohmann::json&) {
            if (depth > MaxPeerJsonDepth && (event == nlohmann::json::parse_event_t::object_start ||
                                             event == nlohmann::json::parse_event_t::array_start)) {
                throw TooDeep{};
            }
            return true;
        });
    } catch (const TooDeep&) {
        // The first bracket past the limit, found again.
        int depth = 0;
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
                    depthSeenAt = i;
                    break;
                }
            } else if (c == ']' || c == '}') {
                --depth;
            }
        }
        throw ImportFormatError(prefix + "line " + std::to_string(LineOfOffset(text, depthSeenAt)),
                                "the data is nested more than " + std::to_string(MaxPeerJsonDepth) +
                                    " levels deep");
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

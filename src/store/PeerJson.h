#pragma once
// A JSON file of another expander parsed with bounds: nesting at most
// MaxPeerJsonDepth deep; an error names the line.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace tavlets::store {

inline constexpr int MaxPeerJsonDepth = 32;

// The document in text. Raises ImportFormatError at prefix + "line N" where
// text is not JSON or is nested too deeply.
nlohmann::json ParsePeerJson(const std::string& text, const std::string& prefix = "");

} // namespace tavlets::store

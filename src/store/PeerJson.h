#pragma once
// A JSON file of another expander parsed with bounds: nesting at most
// MaxPeerJsonDepth deep, at most MaxPeerJsonValues values; an error names
// the line.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>

namespace tavlets::store {

inline constexpr int MaxPeerJsonDepth = 32;
inline constexpr std::size_t MaxPeerJsonValues = 500'000;

// The document in text. Raises ImportFormatError at prefix + "line N" where
// text is not JSON, is nested too deeply or has too many values.
nlohmann::json ParsePeerJson(const std::string& text, const std::string& prefix = "");

} // namespace tavlets::store

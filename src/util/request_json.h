// Reading one request of the interface (a driver line, a bridge message) as
// JSON with bounded nesting: the copies and conversions of a parsed value
// recurse once per level, so a deeply nested text is refused before anything
// is built. Pure; any thread.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace velmor::util {

// Objects and arrays may nest this many levels, the outermost one counted.
inline constexpr int kRequestNestingDepth = 128;

// Throws Error "Request is nested deeper than {max} levels" for a deeper text,
// Error "Request repeats the key {key}" for an object, at any level, that
// names a key twice, and nlohmann's parse error for one that is not JSON.
nlohmann::json parse_request_json(std::string_view text, int max_depth = kRequestNestingDepth);

}  // namespace velmor::util

// Standard Base64 (RFC 4648 alphabet, "=" padding), for preview data and the
// updater's key and signature files. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace velmor::util {

// Padded, no line breaks.
std::string base64_encode(std::string_view bytes);

// Padded text; line breaks ("\r", "\n") anywhere are skipped. Throws
// velmor::Error "Invalid base64 text" for anything else: a foreign character,
// a length that is not a multiple of four, misplaced padding or non-zero
// padding bits.
std::string base64_decode(std::string_view text);

}  // namespace velmor::util

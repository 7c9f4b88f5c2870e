// Conversions between instants and the catalog's time texts: RFC 3339 UTC
// text with the offset written +00:00, Unix seconds, and the short elapsed
// time text of progress lines. Pure functions; any thread may call them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/clock.h"

namespace velmor::util {

// The clock's current time as stored time text, e.g. 2024-03-01T10:00:00.5+00:00
// is written 2024-03-01T10:00:00.500+00:00 (see format_rfc3339).
std::string now_rfc3339(const WallClock& clock);

// `instant` as stored time text: no fraction when the sub-second part is zero,
// otherwise 3, 6 or 9 digits, the fewest that represent it exactly.
std::string format_rfc3339(std::chrono::sys_time<std::chrono::nanoseconds> instant);

// Whole Unix seconds as stored time text (never a fraction). Absent in gives
// absent out, as does a value outside the years 0001 to 9999.
std::optional<std::string> unix_to_rfc3339(std::optional<std::int64_t> seconds);

// A user's or a package's date text as Unix seconds: an RFC 3339 date-time
// (separator T, t or one space; any fraction, dropped; offset Z, z or +-HH:MM)
// or "YYYY-MM-DD HH:MM:SS" read as UTC. Anything else, including white space
// around the text or a date alone, gives absent.
std::optional<std::int64_t> parse_date_text(std::string_view text);

// An elapsed time such as 2s, 1.5s, 850ms, 12.3µs or 40ns: the largest unit
// the value reaches, then the rest's digits without trailing zeros.
std::string format_elapsed(std::chrono::nanoseconds elapsed);

}  // namespace velmor::util

// Temporary stand-ins for the time and text helpers of util/ until they land;
// same names and namespace so that only the include changes. Remove this file
// once util/time.h and util/text.h exist. Pure functions; any thread.
#pragma once

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace velmor::util {

inline std::string trim_unicode(std::string_view text) {
  auto is_space_at = [&](std::int32_t i, std::int32_t& next) {
    UChar32 c = 0;
    next = i;
    U8_NEXT(text.data(), next, static_cast<std::int32_t>(text.size()), c);
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
  };
  std::int32_t begin = 0;
  std::int32_t next = 0;
  while (begin < static_cast<std::int32_t>(text.size()) && is_space_at(begin, next)) begin = next;
  std::int32_t end = static_cast<std::int32_t>(text.size());
  while (end > begin) {
    std::int32_t start = end;
    UChar32 c = 0;
    U8_PREV(text.data(), begin, start, c);
    if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

inline std::optional<std::string> trim_to_optional(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string trimmed = trim_unicode(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

inline std::string now_rfc3339() {
  auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  auto secs = std::chrono::floor<std::chrono::seconds>(now);
  auto ns = (now - secs).count();
  std::string text = fmt::format("{:%Y-%m-%dT%H:%M:%S}", secs);
  if (ns != 0) {
    if (ns % 1'000'000 == 0) {
      text += fmt::format(".{:03}", ns / 1'000'000);
    } else if (ns % 1'000 == 0) {
      text += fmt::format(".{:06}", ns / 1'000);
    } else {
      text += fmt::format(".{:09}", ns);
    }
  }
  return text + "+00:00";
}

}  // namespace velmor::util

// The one UTF-8 decoder (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF) and what is built on it: validity checks and the lossy form
// with U+FFFD per maximal ill-formed subpart. Pure functions; any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmor::util {

// One step of decoding at s[i]: a well-formed sequence with its code point and
// length (1 to 4), or an ill-formed one with the length of its maximal subpart
// (at least one byte), so each broken sequence counts once.
struct Utf8Step {
  char32_t code_point;
  bool valid;
  std::size_t length;
};

inline Utf8Step decode_utf8(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, true, 1};
  std::size_t needed;
  char32_t cp;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    needed = 1;
    cp = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    needed = 2;
    cp = lead & 0x0f;
    if (lead == 0xe0) low = 0xa0;   // no overlong forms
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    needed = 3;
    cp = lead & 0x07;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
  } else {
    return {0, false, 1};
  }
  for (std::size_t k = 1; k <= needed; ++k) {
    if (i + k >= s.size()) return {0, false, k};
    const unsigned char next = byte(i + k);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return {0, false, k};
    cp = (cp << 6) | (next & 0x3f);
  }
  return {cp, true, needed + 1};
}

inline bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// Offset of the first byte that does not start a well-formed sequence, or
// text.size() when all of text is valid.
inline std::size_t first_invalid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const Utf8Step step = decode_utf8(text, pos);
    if (!step.valid) return pos;
    pos += step.length;
  }
  return pos;
}

inline bool is_valid_utf8(std::string_view text) { return first_invalid_utf8(text) == text.size(); }

// Appends bytes as UTF-8 text, each maximal ill-formed subpart replaced by U+FFFD.
inline void append_lossy_utf8(std::string& out, std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t bad = pos + first_invalid_utf8(bytes.substr(pos));
    out.append(bytes.substr(pos, bad - pos));
    if (bad == bytes.size()) break;
    out.append("\xEF\xBF\xBD");
    pos = bad + decode_utf8(bytes, bad).length;
  }
}

inline std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_lossy_utf8(out, bytes);
  return out;
}

}  // namespace velmor::util

// Strict UTF-8 checks (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF) and their repair, shared by the package reader, writer and
// file reading.
// Internal to src/packages; pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmor::packages::detail {

// Length of the well-formed sequence starting at text[pos] (1 to 4), or 0
// when the bytes there are not one.
inline std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const std::size_t avail = text.size() - pos;
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  auto cont = [&](std::size_t i) { return i < avail && (byte(i) & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (avail < 2) return 0;
    const unsigned char b1 = byte(1);
    if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
    if (b0 == 0xED && b1 > 0x9F) return 0;  // surrogate
    return cont(1) && cont(2) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (avail < 2) return 0;
    const unsigned char b1 = byte(1);
    if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
    if (b0 == 0xF4 && b1 > 0x8F) return 0;  // above U+10FFFF
    return cont(1) && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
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
    const std::size_t len = utf8_sequence_length(text, pos);
    if (len == 0) return pos;
    pos += len;
  }
  return pos;
}

inline bool is_valid_utf8(std::string_view text) { return first_invalid_utf8(text) == text.size(); }

// Length of the ill-formed bytes at text[pos] that one U+FFFD replaces: the
// longest start of a well-formed sequence there, at least one byte (Unicode's
// "maximal subpart" practice, as the command answers' JSON writer does).
inline std::size_t ill_formed_length(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const std::size_t avail = text.size() - pos;
  const unsigned char b0 = byte(0);
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  std::size_t len = 1;
  while (len <= need && len < avail) {
    const unsigned char b = byte(len);
    const bool ok = len == 1 ? (b >= lo && b <= hi) : (b & 0xC0) == 0x80;
    if (!ok) break;
    ++len;
  }
  return len;
}

// `text` with every ill-formed sequence replaced by U+FFFD.
inline std::string replace_invalid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t bad = first_invalid_utf8(text.substr(pos));
    out.append(text.substr(pos, bad));
    pos += bad;
    if (pos == text.size()) break;
    out.append("\xEF\xBF\xBD");
    pos += ill_formed_length(text, pos);
  }
  return out;
}

}  // namespace velmor::packages::detail

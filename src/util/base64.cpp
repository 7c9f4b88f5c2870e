/*
 * Converts between bytes and text by regrouping bits: three bytes make one 24-bit number, which is
 * read as four six-bit digits, and decoding reverses this. Both directions rest on kAlphabet,
 * decoding through a reverse table built from it.
 */
#include "util/base64.h"

#include <array>
#include <cstdint>

#include "util/error.h"

namespace velmor::util {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character to its digit, or -1 when it has none. "=" and line breaks are also -1, so the
// decoder handles them before the lookup.
constexpr std::array<std::int8_t, 256> kValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}();

[[noreturn]] void invalid() { throw Error("Invalid base64 text"); }

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto byte = [&](std::size_t k) {
    // Going through unsigned char stops a byte such as 0xff from sign-extending over its
    // neighbours' bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Absent bytes count as zero: "f" is 0x66, so n is 0x660000, whose first digits are 25 and 32,
    // giving "Zg==".
    const std::uint32_t n = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string base64_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  std::size_t digits = 0;   // in the current group of four
  std::size_t padding = 0;  // "=" seen so far
  for (char ch : text) {
    if (ch == '\r' || ch == '\n') continue;
    if (ch == '=') {
      // One digit holds too few bits for a byte, and a complete group takes no padding, so "Z==="
      // and "Zm9v=" are refused.
      if (digits < 2 || digits + padding >= 4) invalid();
      ++padding;
      continue;
    }
    const std::int8_t value = kValues[static_cast<unsigned char>(ch)];
    // A digit after padding is refused, so nothing can follow the padded group.
    if (value < 0 || padding > 0) invalid();
    acc = acc << 6 | static_cast<std::uint32_t>(value);
    if (++digits == 4) {
      out += static_cast<char>(acc >> 16);
      out += static_cast<char>((acc >> 8) & 0xff);
      out += static_cast<char>(acc & 0xff);
      acc = 0;
      digits = 0;
    }
  }
  if (digits == 0) return out;  // padding only ever follows two or three digits
  if (digits + padding != 4) invalid();
  if (digits == 2) {
    // Two digits hold 12 bits, of which 8 are data. The low four must be zero, so "Zh==" is
    // refused where "Zg==" reads.
    if ((acc & 0x0f) != 0) invalid();
    out += static_cast<char>(acc >> 4);
  } else {
    // Three digits hold 18 bits, so two are left over here.
    if ((acc & 0x03) != 0) invalid();
    out += static_cast<char>(acc >> 10);
    out += static_cast<char>((acc >> 2) & 0xff);
  }
  return out;
}

}  // namespace velmor::util

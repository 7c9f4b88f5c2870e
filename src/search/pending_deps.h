// Temporary private stand-ins for text, time and search-index helpers that are
// being written elsewhere; this file goes away once those land. Search code
// only. Pure functions, any thread.
#pragma once

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/utf8.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "util/sqlite.h"

namespace velmor::search::pending {

// Moves two byte offsets inward one code point at a time and copies the bytes between them, so a
// multi-byte space such as U+00A0 is dropped whole and never cut in half.
inline std::string trim_unicode(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < n) {
    int32_t i = begin;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    // A negative c marks malformed UTF-8: the trim stops there and the bytes are kept. begin
    // advances only past confirmed white space.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = i;
  }
  int32_t end = n;
  // Bounded by begin, so for text that is all white space, where begin has already reached n, this
  // loop does not run and the result is empty.
  while (end > begin) {
    int32_t i = end;
    UChar32 c;
    U8_PREV(s, 0, i, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = i;
  }
  return std::string(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

// The root locale keeps the result independent of the user's language: "I" becomes "i" even under
// Turkish settings. The byte length may change.
inline std::string unicode_lower(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

// Folds only A to Z, by adding 32 ('A' 65 becomes 'a' 97). Other bytes must be identical, so "É"
// and "é" differ. Folding keeps the length, which is why unequal sizes can be refused at once.
inline bool ascii_equals_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fa = static_cast<unsigned char>(a[i]);
    auto fb = static_cast<unsigned char>(b[i]);
    if (fa >= 'A' && fa <= 'Z') fa = static_cast<unsigned char>(fa + 32);
    if (fb >= 'A' && fb <= 'Z') fb = static_cast<unsigned char>(fb + 32);
    if (fa != fb) return false;
  }
  return true;
}

// Accents dropped through canonical decomposition; other scripts become "[?]".
inline std::string normalize_name(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString decomposed = nfd->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))),
      status);
  std::string out;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    // Steps by one or two UTF-16 units, so a surrogate pair counts as one character and yields one
    // placeholder.
    i += U16_LENGTH(c);
    if (c < 0x80) {
      // "É" arrives as "E" plus U+0301: the letter is lowered here and the mark is skipped below.
      // "ß" has no canonical decomposition and becomes "[?]".
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    } else if (u_charType(c) != U_NON_SPACING_MARK) {
      out += "[?]";
    }
  }
  return out;
}

// Returns whole UTC seconds since 1970, or nullopt for blank or unrecognised text.
// "2024-03-07T14:00:00+02:00" and "2024-03-07 12:00:00" both give 1709812800.
inline std::optional<std::int64_t> parse_date_text(const std::string& text) {
  if (trim_unicode(text).empty()) return std::nullopt;
  std::tm tm{};
  int y, mo, d, h, mi, s;
  char sep;
  int consumed = 0;
  // The %n conversion is not counted in the return value, so 7 means that every field matched and
  // consumed was set.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s,
                  &consumed) != 7)
    return std::nullopt;
  std::string_view rest = std::string_view(text).substr(static_cast<size_t>(consumed));
  std::int64_t offset = 0;
  bool rfc = sep == 'T' || sep == 't' || sep == ' ';
  if (!rfc) return std::nullopt;
  if (rest.empty()) {
    // Text without a zone is accepted only in the form with a space, and is then read as UTC.
    if (sep != ' ') return std::nullopt;
  } else {
    // Fractional seconds are skipped, not rounded, but a dot needs at least one digit after it.
    if (rest[0] == '.') {
      size_t k = 1;
      while (k < rest.size() && rest[k] >= '0' && rest[k] <= '9') ++k;
      if (k == 1) return std::nullopt;
      rest.remove_prefix(k);
    }
    if (rest == "Z" || rest == "z") {
    } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
      int oh = (rest[1] - '0') * 10 + (rest[2] - '0');
      int om = (rest[4] - '0') * 10 + (rest[5] - '0');
      if (oh > 23 || om > 59) return std::nullopt;
      // "+05:30" gives 5 * 3600 + 30 * 60 = 19800. Local time east of Greenwich is ahead of UTC,
      // so the signed offset is subtracted at the end.
      offset = (oh * 3600 + om * 60) * (rest[0] == '-' ? -1 : 1);
    } else {
      return std::nullopt;
    }
  }
  // std::tm counts years from 1900 and months from 0, so 2024-03 is stored as 124 and 2.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm reads the fields as UTC whatever the process time zone is; mktime would shift the
  // result by the local offset.
  return static_cast<std::int64_t>(timegm(&tm)) - offset;
}

// Whole seconds in UTC with a fixed "+00:00" suffix, a form that parse_date_text accepts.
inline std::string now_rfc3339() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}+00:00", tm.tm_year + 1900, tm.tm_mon + 1,
                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Only the exact text "1" counts as set; a missing row or another value reads as false.
inline bool read_meta_flag(sqlite::Connection& conn, const std::string& key) {
  auto value = conn.query_optional<std::string>("SELECT value FROM app_meta WHERE key = ?1", key);
  return value && *value == "1";
}

inline constexpr const char* kFilesFtsReadyKey = "name_fts_ready";
inline constexpr const char* kFoldersFtsReadyKey = "folder_name_fts_ready";

}  // namespace velmor::search::pending

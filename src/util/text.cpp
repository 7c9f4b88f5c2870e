/*
 * Trims, lower-cases and transliterates UTF-8 text, mostly by walking it one decoded step at a
 * time, so that ill-formed bytes show up as steps of their own. normalize_name takes the longest
 * path: it cuts the name at ill-formed sequences, and each non-ASCII run between them goes through
 * ICU composition, a table lookup per character and ASCII lower-casing.
 */
#include "util/text.h"

#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

#include "util/utf8.h"

namespace velmor::util {
namespace {

// A block of consecutive code points, first and last both included. base is the index in
// kTranslitValues of the entry for first. The type must be declared before the table is included
// below.
struct TranslitRange {
  char32_t first;
  char32_t last;
  std::uint32_t base;
};

// The frozen table, written by tools/gen_translit.
#include "util/translit_table.inc"

constexpr std::string_view kUnknown = "[?]";

bool is_white_space(const Utf8Step& d) {
  return d.valid && u_isUWhiteSpace(static_cast<UChar32>(d.code_point));
}

char ascii_lower_char(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
}

// The table's text for one non-ASCII code point, or none.
std::optional<std::string_view> translit_lookup(char32_t cp) {
  const auto* end = std::end(kTranslitRanges);
  // Finds the first range that starts after cp, so the one before it is the only candidate; this
  // needs ranges sorted by first and not overlapping. Were ranges to start at 0xA0 and 0x100, cp
  // 0xE9 would stop at the second and step back to the first.
  const auto* it = std::upper_bound(std::begin(kTranslitRanges), end, cp,
                                    [](char32_t c, const TranslitRange& r) { return c < r.first; });
  if (it == std::begin(kTranslitRanges)) return std::nullopt;
  --it;
  if (cp > it->last) return std::nullopt;
  // The value found for cp is an index into kTranslitTexts, whose entry packs an offset into the
  // pool above the low 8 bits and a length in them, so a text has at most 255 bytes. An entry of
  // 0x1203 would mean 3 bytes from offset 0x12.
  const std::uint32_t slice = kTranslitTexts[kTranslitValues[it->base + (cp - it->first)]];
  return std::string_view(kTranslitPool + (slice >> 8), slice & 0xff);
}

void append_lowered(std::string& out, std::string_view ascii) {
  for (char ch : ascii) out += ascii_lower_char(ch);
}

// Appends the normalised form of a run of well-formed UTF-8.
void append_normalized_run(std::string& out, std::string_view run) {
  if (run.empty()) return;
  // NFC leaves ASCII unchanged, so both ICU and the table can be skipped.
  if (is_ascii(run)) {
    append_lowered(out, run);
    return;
  }
  // Decomposed names (as copied from some file systems) must meet their
  // composed form, so compose first; the table has one entry per character.
  std::string composed;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  // ICU takes a 32-bit length. The error status makes a longer run skip composition, and the loop
  // below then reads the run as it came.
  if (run.size() > static_cast<std::size_t>(INT32_MAX)) status = U_INDEX_OUTOFBOUNDS_ERROR;
  if (U_SUCCESS(status)) {
    icu::StringByteSink<std::string> sink(&composed);
    nfc->normalizeUTF8(0, icu::StringPiece(run.data(), static_cast<int32_t>(run.size())), sink,
                       nullptr, status);
  }
  const std::string_view text = U_SUCCESS(status) ? std::string_view(composed) : run;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step d = decode_utf8(text, i);
    i += d.length;
    if (!d.valid) {
      out += kUnknown;
    } else if (d.code_point < 0x80) {
      out += ascii_lower_char(static_cast<char>(d.code_point));
    } else if (auto ascii = translit_lookup(d.code_point)) {
      append_lowered(out, *ascii);
    } else {
      out += kUnknown;
    }
  }
}

}  // namespace

std::string trim_unicode(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const Utf8Step d = decode_utf8(text, start);
    if (!is_white_space(d)) break;
    start += d.length;
  }
  // end moves only past characters that are not white space, so inner blanks stay and trailing
  // ones fall off: for "a b " it stops at 3.
  std::size_t end = start;
  for (std::size_t i = start; i < text.size();) {
    const Utf8Step d = decode_utf8(text, i);
    i += d.length;
    if (!is_white_space(d)) end = i;
  }
  return std::string(text.substr(start, end - start));
}

std::optional<std::string> trim_to_optional(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string trimmed = trim_unicode(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::optional<std::string> folder_path_below_root(std::string_view path) {
  // White space goes before the slashes, so " a/b// " gives "a/b", while "/" and "./" both end up
  // absent.
  std::string out = trim_unicode(path);
  while (!out.empty() && out.back() == '/') out.pop_back();
  if (out.empty() || out == ".") return std::nullopt;
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_lowered(out, text);
  return out;
}

bool ascii_equals_ignore_case(std::string_view a, std::string_view b) {
  // The sizes must be compared first: this form of std::equal reads as many bytes from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower_char(x) == ascii_lower_char(y);
         });
}

std::string unicode_lower(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string normalize_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < name.size();) {
    const Utf8Step d = decode_utf8(name, i);
    if (d.valid) {
      i += d.length;
      continue;
    }
    // Flushes the run before the marker to keep the input's order: "A", a stray 0xFF and "B" give
    // "a[?]b".
    append_normalized_run(out, name.substr(run_start, i - run_start));
    out += kUnknown;
    i += d.length;
    run_start = i;
  }
  // The loop flushes only at an ill-formed sequence, so the tail, or a wholly well-formed name, is
  // handled here.
  append_normalized_run(out, name.substr(run_start));
  return out;
}

}  // namespace velmor::util

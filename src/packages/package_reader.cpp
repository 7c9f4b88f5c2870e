/*
 * Turns the bytes of a JSON index package into typed records in a single forward pass, throwing on
 * the first thing that does not fit. The lower half is driven by field types: read_record walks
 * the field list in detail::RecordFields, read_field picks a reader by the field's type, and
 * nested records come back to read_record through the deserialize functions. The value readers
 * share one position and one depth budget, so each must leave the position just after what it
 * consumed, and a close() must follow each bracket entered. When an owner is present, list reading
 * hands back consumed text between elements, and the line counts needed for later errors are saved
 * first.
 */
#include "packages/package_reader.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "packages/package_fields.h"
#include "util/error.h"
#include "util/utf8.h"

namespace velmor::packages {
namespace {

// Held unsigned so it compares directly with a magnitude, and so adding 1 for the negative limit
// cannot overflow.
constexpr std::uint64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is not a hex digit, which read_hex4 turns into an error.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects a code point up to 0x10FFFF that is no surrogate; the escape decoder refuses lone
// surrogates before calling. Example: 0xE9 takes the two-byte branch, giving 0xC0 | 3 = 0xC3 and
// 0x80 | 0x29 = 0xA9.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// ---- JSON values -----------------------------------------------------------

void PackageReader::fail_at(std::size_t pos, std::string_view reason) const {
  // The lower clamp keeps the scan below out of text already given back, which may no longer be
  // readable; the upper one keeps the substr in range.
  pos = std::max(std::min(pos, text_.size()), released_);
  const std::string_view before = text_.substr(released_, pos - released_);
  // Line breaks of the released part come from the saved count, so only the text still held is
  // scanned.
  const std::size_t line = 1 + released_breaks_ +
                           static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  std::optional<std::size_t> last_break = released_last_break_;
  if (const std::size_t at = before.rfind('\n'); at != std::string_view::npos) {
    last_break = released_ + at;
  }
  const std::size_t column = last_break ? pos - *last_break : pos + 1;
  throw Error(fmt::format("{} at line {} column {}", reason, line, column));
}

void PackageReader::release_read_text() {
  // Without an owner this does nothing. With one, it waits until at least a chunk has been read
  // since the last release, so the amount given back can exceed the chunk when an element is
  // large.
  if (owner_ == nullptr || pos_ - released_ < chunk_) return;
  const std::string_view part = text_.substr(released_, pos_ - released_);
  // Breaks must be counted before release_before is called, since the text may be gone afterwards.
  // If the part holds no break, the earlier last-break offset stays valid.
  released_breaks_ += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
  if (const std::size_t at = part.rfind('\n'); at != std::string_view::npos) {
    released_last_break_ = released_ + at;
  }
  released_ = pos_;
  owner_->release_before(pos_);
}

void PackageReader::fail(std::string_view reason) const { fail_at(pos_, reason); }

void PackageReader::skip_whitespace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++pos_;
  }
}

// Without this check, a second value or stray text after the package would go unnoticed, because
// the value readers stop right after their own value.
void PackageReader::expect_end() {
  skip_whitespace();
  if (pos_ != text_.size()) fail("trailing characters");
}

void PackageReader::enter(std::size_t at) {
  // The budget is lowered before the test: starting at 128, the 127th nested level leaves 1 and
  // passes, the 128th reaches 0 and fails. This also bounds the recursion of skip_value and
  // read_record. The error points at the bracket.
  if (--depth_ <= 0) fail_at(at, "recursion limit exceeded");
  pos_ = at + 1;
}

void PackageReader::expect_literal(std::string_view word) {
  // Near the end of the text substr returns a shorter piece, so "tru" simply compares unequal.
  // What follows the word is not examined here; in "nullx" the x is refused by whichever check
  // comes next.
  if (text_.substr(pos_, word.size()) != word) fail("expected value");
  pos_ += word.size();
}

bool PackageReader::take_null() {
  skip_whitespace();
  // A leading n commits to null, as no other JSON value starts with it; "nope" therefore fails
  // instead of returning false. On false the whitespace is already skipped, which read_scan_index
  // relies on.
  if (pos_ < text_.size() && text_[pos_] == 'n') {
    expect_literal("null");
    return true;
  }
  return false;
}

// Expects the position on the opening quote, which callers check. Plain characters are not copied
// one by one: run marks where the uncopied stretch starts, and it is appended whole at an escape
// or the closing quote. Output is appended to out, so a reused string must be cleared by the
// caller.
void PackageReader::read_string_into(std::string& out) {
  ++pos_;  // opening quote
  std::size_t run = pos_;
  while (true) {
    if (pos_ >= text_.size()) fail("EOF while parsing a string");
    // The unsigned type matters: as a signed char, bytes from 0x80 up would be negative and be
    // mistaken for control characters below.
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      out.append(text_.substr(run, pos_ - run));
      ++pos_;
      return;
    }
    if (c < 0x20) fail("control character (\\u0000-\\u001F) found while parsing a string");
    if (c >= 0x80) {
      const util::Utf8Step step = util::decode_utf8(text_, pos_);
      if (!step.valid) fail("invalid UTF-8 in string");
      // A multi-byte character is stepped over whole and stays in the current run, so it is copied
      // unchanged.
      pos_ += step.length;
      continue;
    }
    if (c != '\\') {
      ++pos_;
      continue;
    }
    out.append(text_.substr(run, pos_ - run));
    // Remembered so that a bad escape is reported at its backslash rather than somewhere inside
    // it.
    const std::size_t escape_at = pos_;
    ++pos_;
    if (pos_ >= text_.size()) fail("EOF while parsing a string");
    const char e = text_[pos_++];
    switch (e) {
      case '"':
        out.push_back('"');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case '/':
        out.push_back('/');
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        auto read_hex4 = [&]() -> std::uint32_t {
          // The subtraction cannot wrap, because the position never passes the end of the text at
          // either call.
          if (text_.size() - pos_ < 4) fail("EOF while parsing a string");
          std::uint32_t v = 0;
          for (int i = 0; i < 4; ++i) {
            const int h = hex_value(text_[pos_ + static_cast<std::size_t>(i)]);
            if (h < 0) fail("invalid escape");
            v = v * 16 + static_cast<std::uint32_t>(h);
          }
          pos_ += 4;
          return v;
        };
        std::uint32_t cp = read_hex4();
        // A trailing surrogate is legal only as the second half of a pair, which is consumed
        // below, so meeting one first is an error.
        if (cp >= 0xDC00 && cp <= 0xDFFF)
          fail_at(escape_at, "lone trailing surrogate in hex escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (text_.substr(pos_, 2) != "\\u") {
            fail_at(escape_at, "lone leading surrogate in hex escape");
          }
          pos_ += 2;
          const std::uint32_t low = read_hex4();
          if (low < 0xDC00 || low > 0xDFFF) {
            fail_at(escape_at, "lone leading surrogate in hex escape");
          }
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default:
        fail_at(escape_at, "invalid escape");
    }
    // The next run starts after the escape; otherwise its raw characters would be copied along
    // with the decoded one.
    run = pos_;
  }
}

PackageReader::Number PackageReader::read_number() {
  Number n;
  const std::size_t start = pos_;
  // Reading past the end yields NUL, which matches no digit, sign, point or exponent, so the tests
  // below need no bounds checks.
  auto at = [&](std::size_t i) { return i < text_.size() ? text_[i] : '\0'; };
  if (at(pos_) == '-') {
    n.negative = true;
    ++pos_;
  }
  // A leading zero ends the integer part. In "01" the number read is 0, and the 1 left over is
  // refused by the next separator or end check.
  if (at(pos_) == '0') {
    ++pos_;
  } else if (is_digit(at(pos_))) {
    while (is_digit(at(pos_))) {
      const auto digit = static_cast<std::uint64_t>(text_[pos_] - '0');
      // Tests before multiplying whether magnitude * 10 + digit would exceed 2^64-1. With
      // magnitude 1844674407370955161, digit 5 still fits and digit 6 sets the flag. Scanning goes
      // on so that text covers the whole number, but the magnitude has then wrapped and must not
      // be used.
      if (n.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) n.overflow = true;
      n.magnitude = n.magnitude * 10 + digit;
      ++pos_;
    }
  } else {
    fail("invalid number");
  }
  n.integer = true;
  if (at(pos_) == '.') {
    ++pos_;
    if (!is_digit(at(pos_))) fail("invalid number");
    while (is_digit(at(pos_))) ++pos_;
    // The spelling decides, not the value: 1.0 and 1e3 count as non-integers, and magnitude then
    // holds just the digits before the point or exponent.
    n.integer = false;
  }
  if (at(pos_) == 'e' || at(pos_) == 'E') {
    ++pos_;
    if (at(pos_) == '+' || at(pos_) == '-') ++pos_;
    if (!is_digit(at(pos_))) fail("invalid number");
    while (is_digit(at(pos_))) ++pos_;
    n.integer = false;
  }
  // A view into the input, not a copy, so it must be used before that text is released; the
  // callers here only put it into error messages.
  n.text = text_.substr(start, pos_ - start);
  return n;
}

// Strings, objects and arrays are named from their first character alone, while literals and
// numbers are read in full. A malformed one such as "nul" thus fails here as a syntax error, not
// as a type mismatch.
std::string PackageReader::describe_value_here() {
  skip_whitespace();
  if (pos_ >= text_.size()) fail("EOF while parsing a value");
  switch (text_[pos_]) {
    case '"':
      return "string";
    case '{':
      return "map";
    case '[':
      return "sequence";
    case 'n':
      expect_literal("null");
      return "null";
    case 't':
      expect_literal("true");
      return "boolean `true`";
    case 'f':
      expect_literal("false");
      return "boolean `false`";
    default:
      break;
  }
  if (text_[pos_] == '-' || is_digit(text_[pos_])) {
    const Number n = read_number();
    // An integer above 2^64-1 is described as floating point, for example 18446744073709551616.
    return fmt::format("{} `{}`", n.integer && !n.overflow ? "integer" : "floating point", n.text);
  }
  fail("expected value");
}

void PackageReader::fail_type(std::string_view expected) {
  skip_whitespace();
  // Saved first because describing the value can move the position; the mismatch is reported at
  // the value's start. At the end of the text the description itself fails with an EOF message, so
  // callers may come here without a bounds check of their own.
  const std::size_t at = pos_;
  const std::string found = describe_value_here();
  fail_at(at, fmt::format("invalid type: {}, expected {}", found, expected));
}

std::string PackageReader::read_text() {
  skip_whitespace();
  if (pos_ >= text_.size() || text_[pos_] != '"') fail_type("a string");
  std::string out;
  read_string_into(out);
  return out;
}

std::optional<std::string> PackageReader::read_optional_text() {
  if (take_null()) return std::nullopt;
  return read_text();
}

std::int64_t PackageReader::read_integer() {
  skip_whitespace();
  const std::size_t at = pos_;
  if (pos_ >= text_.size() || (text_[pos_] != '-' && !is_digit(text_[pos_]))) fail_type("i64");
  const Number n = read_number();
  if (!n.integer)
    fail_at(at, fmt::format("invalid type: floating point `{}`, expected i64", n.text));
  // Overflow is tested first, as a wrapped magnitude could look small. The limit is one higher for
  // negatives: 9223372036854775808 is accepted only with a minus sign.
  if (n.overflow || n.magnitude > kInt64Max + (n.negative ? 1 : 0)) {
    fail_at(at, fmt::format("number out of range: `{}`, expected i64", n.text));
  }
  if (n.negative) {
    // -2^63 has no positive counterpart; negate in unsigned arithmetic.
    return static_cast<std::int64_t>(~n.magnitude + 1);
  }
  return static_cast<std::int64_t>(n.magnitude);
}

std::optional<std::int64_t> PackageReader::read_optional_integer() {
  if (take_null()) return std::nullopt;
  return read_integer();
}

ScanIndex PackageReader::read_scan_index() {
  if (take_null()) return std::nullopt;
  // Whitespace was already skipped by take_null, so this is the first character of the number.
  const std::size_t at = pos_;
  if (pos_ >= text_.size() || (text_[pos_] != '-' && !is_digit(text_[pos_]))) fail_type("u64");
  const Number n = read_number();
  if (!n.integer)
    fail_at(at, fmt::format("invalid type: floating point `{}`, expected u64", n.text));
  if (n.overflow) fail_at(at, fmt::format("number out of range: `{}`, expected u64", n.text));
  // "-0" passes as 0; any other negative number is refused.
  if (n.negative && n.magnitude != 0) {
    fail_at(at, fmt::format("invalid value: integer `{}`, expected u64", n.text));
  }
  return n.magnitude;
}

bool PackageReader::read_boolean() {
  skip_whitespace();
  // Nothing is consumed on a mismatch, so fail_type can still examine the value: 1 gives a type
  // error, "tru" a syntax error.
  if (text_.substr(pos_, 4) == "true") {
    pos_ += 4;
    return true;
  }
  if (text_.substr(pos_, 5) == "false") {
    pos_ += 5;
    return false;
  }
  fail_type("a boolean");
}

// The returned form tells the caller whether to continue with next_member or next_element, which
// also consume the closing bracket.
PackageReader::Open PackageReader::open_record(std::string_view record_name) {
  skip_whitespace();
  if (pos_ < text_.size()) {
    if (text_[pos_] == '{') {
      enter(pos_);
      return Open::kObject;
    }
    if (text_[pos_] == '[') {
      enter(pos_);
      return Open::kArray;
    }
  }
  fail_type(fmt::format("struct {}", record_name));
}

void PackageReader::open_array(std::string_view expected) {
  skip_whitespace();
  if (pos_ >= text_.size() || text_[pos_] != '[') fail_type(expected);
  enter(pos_);
}

// Consumes the separator as well as the closing bracket, so it must be called exactly once before
// each element. For "[1,2]" the calls return true, true, false. A missing value, as in "[,", still
// returns true and is left for the value reader to refuse.
bool PackageReader::next_element(bool first) {
  skip_whitespace();
  if (pos_ >= text_.size()) fail("EOF while parsing a list");
  if (text_[pos_] == ']') {
    ++pos_;
    return false;
  }
  if (!first) {
    if (text_[pos_] != ',') fail("expected `,` or `]`");
    ++pos_;
    skip_whitespace();
    // Without this check "[1,]" would reach the value reader and fail with a less precise reason.
    if (pos_ < text_.size() && text_[pos_] == ']') fail("trailing comma");
  }
  return true;
}

bool PackageReader::next_member(bool first, std::string& key) {
  skip_whitespace();
  if (pos_ >= text_.size()) fail("EOF while parsing an object");
  if (text_[pos_] == '}') {
    ++pos_;
    return false;
  }
  if (!first) {
    if (text_[pos_] != ',') fail("expected `,` or `}`");
    ++pos_;
    skip_whitespace();
    if (pos_ < text_.size() && text_[pos_] == '}') fail("trailing comma");
  }
  if (pos_ >= text_.size()) fail("EOF while parsing an object");
  if (text_[pos_] != '"') fail("key must be a string");
  key.clear();
  read_string_into(key);
  skip_whitespace();
  if (pos_ >= text_.size() || text_[pos_] != ':') fail("expected `:`");
  ++pos_;
  return true;
}

// Skipped values are checked as strictly as read ones: strings must be valid UTF-8 and nesting
// counts against the same budget. Number ranges and repeated keys inside a skipped object are not
// checked.
void PackageReader::skip_value() {
  skip_whitespace();
  if (pos_ >= text_.size()) fail("EOF while parsing a value");
  switch (text_[pos_]) {
    case '{': {
      enter(pos_);
      std::string key;
      for (bool first = true; next_member(first, key); first = false) skip_value();
      close();
      return;
    }
    case '[': {
      enter(pos_);
      for (bool first = true; next_element(first); first = false) skip_value();
      close();
      return;
    }
    case '"': {
      std::string discarded;
      read_string_into(discarded);
      return;
    }
    case 't':
      expect_literal("true");
      return;
    case 'f':
      expect_literal("false");
      return;
    case 'n':
      expect_literal("null");
      return;
    default:
      break;
  }
  if (text_[pos_] == '-' || is_digit(text_[pos_])) {
    read_number();
    return;
  }
  fail("expected value");
}

std::vector<std::string> PackageReader::read_text_list() {
  open_array("a sequence of strings");
  std::vector<std::string> out;
  // Each element must be a string; null is refused because read_text does not accept it. Text is
  // not released between these elements.
  for (bool first = true; next_element(first); first = false) out.push_back(read_text());
  close();
  return out;
}

// ---- Records ---------------------------------------------------------------

namespace {

// The pointer parameter is a null tag that only selects the overload by record type. A new record
// type used as a field or list element needs one here, ahead of the templates that call it.
ExportVolumeBundle read_record_value(PackageReader& r, ExportVolumeBundle*) {
  return deserialize_export_volume_bundle(r);
}
ExportVolume read_record_value(PackageReader& r, ExportVolume*) {
  return deserialize_export_volume(r);
}
ExportScan read_record_value(PackageReader& r, ExportScan*) { return deserialize_export_scan(r); }
ExportFolder read_record_value(PackageReader& r, ExportFolder*) {
  return deserialize_export_folder(r);
}
ExportFile read_record_value(PackageReader& r, ExportFile*) { return deserialize_export_file(r); }
ExportPathNote read_record_value(PackageReader& r, ExportPathNote*) {
  return deserialize_export_path_note(r);
}
ExportPathTag read_record_value(PackageReader& r, ExportPathTag*) {
  return deserialize_export_path_tag(r);
}
ExportTag read_record_value(PackageReader& r, ExportTag*) { return deserialize_export_tag(r); }
ExportSmartFolder read_record_value(PackageReader& r, ExportSmartFolder*) {
  return deserialize_export_smart_folder(r);
}

template <class R>
std::vector<R> read_record_list(PackageReader& r) {
  r.open_array("a sequence");
  std::vector<R> out;
  for (bool first = true; r.next_element(first); first = false) {
    out.push_back(read_record_value(r, static_cast<R*>(nullptr)));
    // Can run inside nested lists too, while outer records are unfinished, because keys and values
    // read so far are held as copies rather than views into the text.
    r.release_read_text();
  }
  r.close();
  return out;
}

// The field's declared type selects the reader, and with it the null rule: std::optional fields
// and ScanIndex accept null, the others refuse it. A list of strings takes the non-template
// overload, other lists the template below.
void read_field(PackageReader& r, std::string& v) { v = r.read_text(); }
void read_field(PackageReader& r, std::optional<std::string>& v) { v = r.read_optional_text(); }
void read_field(PackageReader& r, std::int64_t& v) { v = r.read_integer(); }
void read_field(PackageReader& r, std::optional<std::int64_t>& v) { v = r.read_optional_integer(); }
void read_field(PackageReader& r, ScanIndex& v) { v = r.read_scan_index(); }
void read_field(PackageReader& r, bool& v) { v = r.read_boolean(); }
void read_field(PackageReader& r, std::vector<std::string>& v) { v = r.read_text_list(); }
template <class R>
void read_field(PackageReader& r, std::vector<R>& v) {
  v = read_record_list<R>(r);
}
// The constraint limits this overload to types whose RecordFields has a kName, so that it does not
// compete for plain values.
template <class R>
void read_field(PackageReader& r, R& v) requires requires {
  detail::RecordFields<R>::kName;
}
{ v = read_record_value(r, static_cast<R*>(nullptr)); }

// Overload resolution prefers the std::optional version when it fits. read_record uses the answer
// to decide whether an absent member is an error.
template <class T>
constexpr bool is_optional(const T&) {
  return false;
}
template <class T>
constexpr bool is_optional(const std::optional<T>&) {
  return true;
}

// Counts by visiting a throwaway record, once per type; the static keeps the result. It is needed
// only for the messages of the positional form.
template <class R>
std::size_t field_count() {
  static const std::size_t count = [] {
    R probe{};
    std::size_t n = 0;
    detail::RecordFields<R>::visit(probe, [&](std::string_view, auto&) { ++n; });
    return n;
  }();
  return count;
}

// Reads either form into a value-initialized record. Object members may come in any order;
// positional elements must follow the visiting order of RecordFields, so reordering fields there
// changes which positional input is accepted.
template <class R>
R read_record(PackageReader& r) {
  using Fields = detail::RecordFields<R>;
  R record{};
  if (r.open_record(Fields::kName) == PackageReader::Open::kObject) {
    // One bit per field in visiting order: the third field owns bit 4. The 32-bit width limits a
    // record in object form to 32 fields.
    std::uint32_t seen = 0;
    std::string key;
    for (bool first = true; r.next_member(first, key); first = false) {
      bool matched = false;
      std::uint32_t bit = 1;
      Fields::visit(record, [&](std::string_view name, auto& field) {
        if (!matched && name == key) {
          matched = true;
          if (seen & bit) r.fail(fmt::format("duplicate field `{}`", name));
          seen |= bit;
          read_field(r, field);
        }
        // Must advance for unmatched fields too, so that a field has the same bit here and in the
        // missing-field pass.
        bit <<= 1;
      });
      // Unknown members are tolerated, but their values must still be well-formed JSON.
      if (!matched) r.skip_value();
    }
    r.close();
    std::uint32_t bit = 1;
    Fields::visit(record, [&](std::string_view name, auto& field) {
      // An absent std::optional field keeps its empty initial value, the same result as an
      // explicit null.
      if (!(seen & bit) && !is_optional(field)) r.fail(fmt::format("missing field `{}`", name));
      bit <<= 1;
    });
  } else {
    const std::size_t count = field_count<R>();
    std::size_t index = 0;
    Fields::visit(record, [&](std::string_view, auto& field) {
      // Positional form allows no omissions: even an optional field needs its null. If the array
      // closes after two elements, index is 2 and the message says "invalid length 2".
      if (!r.next_element(index == 0)) {
        r.fail(fmt::format("invalid length {}, expected struct {} with {} elements", index,
                           Fields::kName, count));
      }
      read_field(r, field);
      ++index;
    });
    // This call normally consumes the closing bracket; true means a further element follows the
    // last field.
    if (r.next_element(false)) {
      r.fail(fmt::format("trailing elements, expected struct {} with {} elements", Fields::kName,
                         count));
    }
    r.close();
  }
  return record;
}

}  // namespace

// Stops right after the record and does not look at what follows; the whole-file overloads add
// that check.
IndexPackage deserialize_index_package(PackageReader& reader) {
  return read_record<IndexPackage>(reader);
}
// Used directly and also by read_record_value, which closes the recursion from a record to the
// records nested in it.
ExportVolumeBundle deserialize_export_volume_bundle(PackageReader& reader) {
  return read_record<ExportVolumeBundle>(reader);
}
ExportVolume deserialize_export_volume(PackageReader& reader) {
  return read_record<ExportVolume>(reader);
}
ExportScan deserialize_export_scan(PackageReader& reader) {
  return read_record<ExportScan>(reader);
}
ExportFolder deserialize_export_folder(PackageReader& reader) {
  return read_record<ExportFolder>(reader);
}
ExportFile deserialize_export_file(PackageReader& reader) {
  return read_record<ExportFile>(reader);
}
ExportPathNote deserialize_export_path_note(PackageReader& reader) {
  return read_record<ExportPathNote>(reader);
}
ExportPathTag deserialize_export_path_tag(PackageReader& reader) {
  return read_record<ExportPathTag>(reader);
}
ExportTag deserialize_export_tag(PackageReader& reader) { return read_record<ExportTag>(reader); }
ExportSmartFolder deserialize_export_smart_folder(PackageReader& reader) {
  return read_record<ExportSmartFolder>(reader);
}

// The list functions accept an empty array and return an empty vector. With an owner set, they may
// release text after each element.
std::vector<ExportVolumeBundle> deserialize_export_volume_bundle_list(PackageReader& reader) {
  return read_record_list<ExportVolumeBundle>(reader);
}
std::vector<ExportScan> deserialize_export_scan_list(PackageReader& reader) {
  return read_record_list<ExportScan>(reader);
}
std::vector<ExportFolder> deserialize_export_folder_list(PackageReader& reader) {
  return read_record_list<ExportFolder>(reader);
}
std::vector<ExportFile> deserialize_export_file_list(PackageReader& reader) {
  return read_record_list<ExportFile>(reader);
}
std::vector<ExportPathNote> deserialize_export_path_note_list(PackageReader& reader) {
  return read_record_list<ExportPathNote>(reader);
}
std::vector<ExportPathTag> deserialize_export_path_tag_list(PackageReader& reader) {
  return read_record_list<ExportPathTag>(reader);
}
std::vector<ExportTag> deserialize_export_tag_list(PackageReader& reader) {
  return read_record_list<ExportTag>(reader);
}
std::vector<ExportSmartFolder> deserialize_export_smart_folder_list(PackageReader& reader) {
  return read_record_list<ExportSmartFolder>(reader);
}
std::vector<std::string> deserialize_text_list(PackageReader& reader) {
  return reader.read_text_list();
}

namespace {

IndexPackage read_whole_package(PackageReader& reader) {
  // The record has to be read before the end check, which looks at wherever the reader stopped.
  IndexPackage package = deserialize_index_package(reader);
  reader.expect_end();
  return package;
}

}  // namespace

// No owner is set, so nothing is released during reading. The package holds copies of its strings
// and does not depend on bytes afterwards.
IndexPackage deserialize_index_package(std::string_view bytes) {
  PackageReader reader(bytes);
  return read_whole_package(reader);
}

// The owner is called during parsing, with increasing offsets, so part of the text may already be
// given back when a later error is thrown. Text read after the last release is not announced, and
// the owner must handle that remainder itself.
IndexPackage deserialize_index_package(std::string_view bytes, PackageReader::Releasable& owner,
                                       std::size_t chunk) {
  PackageReader reader(bytes, owner, chunk);
  return read_whole_package(reader);
}

}  // namespace velmor::packages

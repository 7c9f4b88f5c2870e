/*
 * Supplies the current time as text, folds and trims names, and loads a volume's scan settings.
 * The text helpers keep no state, and the volume lookup opens a connection of its own on each
 * call.
 */
#include "scanner/interim_deps.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <chrono>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace velmor::scanner::interim {

std::string now_rfc3339() {
  auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  auto secs = std::chrono::time_point_cast<std::chrono::seconds>(now);
  auto ns = (now - secs).count();
  std::string out = fmt::format("{:%Y-%m-%dT%H:%M:%S}", secs);
  if (ns != 0) {
    // Uses the shortest of 3, 6 or 9 digits that loses nothing: 250000000 ns gives ".250" and
    // 250001000 ns gives ".250001". A whole second gets no fraction.
    if (ns % 1000000 == 0) out += fmt::format(".{:03}", ns / 1000000);
    else if (ns % 1000 == 0) out += fmt::format(".{:06}", ns / 1000);
    else out += fmt::format(".{:09}", ns);
  }
  return out + "+00:00";
}

// Each non-ASCII character becomes one "[?]": its lead byte adds the mark and its continuation
// bytes are skipped, so "É.TXT" gives "[?].txt".
std::string normalize_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    } else if ((c & 0xC0) != 0x80) {
      out += "[?]";
    }
  }
  return out;
}

std::string unicode_lower(std::string_view text) {
  // ICU turns ill-formed bytes into U+FFFD, so such input does not come back unchanged.
  auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string trim_unicode(std::string_view text) {
  auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  int32_t start = 0, end = u.length();
  while (start < end && u_hasBinaryProperty(u.char32At(start), UCHAR_WHITE_SPACE)) start = u.moveIndex32(start, 1);
  while (end > start) {
    // end is exclusive, so the character before it is tested. Moving by code point keeps surrogate
    // pairs whole.
    int32_t prev = u.moveIndex32(end, -1);
    if (!u_hasBinaryProperty(u.char32At(prev), UCHAR_WHITE_SPACE)) break;
    end = prev;
  }
  std::string out;
  u.tempSubStringBetween(start, end).toUTF8String(out);
  return out;
}

VolumeScanTarget get_volume_scan_target(const db::Catalog& catalog, const std::string& uuid) {
  auto conn = db::open_catalog_connection(catalog);
  // A NULL index switch counts as on, matching the struct's defaults; a stored 0 turns it off.
  auto stmt = conn.cached(
      "SELECT id, uuid, root_path, signature, device_total_space, COALESCE(index_store_size, 1), "
      "COALESCE(index_store_modified, 1), COALESCE(index_store_created, 1) FROM volumes WHERE uuid = ?1");
  stmt->bind(1, uuid);
  // An unknown uuid is reported as a database error with the code SQLITE_DONE, not as an empty
  // target.
  if (!stmt->step()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  VolumeScanTarget t;
  t.id = stmt->get_int64(0);
  t.uuid = stmt->get_text(1);
  t.root_path = stmt->get_text(2);
  t.signature = stmt->get_text(3);
  t.device_total_space = stmt->get_int64(4);
  t.index_store_size = stmt->get_int64(5) != 0;
  t.index_store_modified = stmt->get_int64(6) != 0;
  t.index_store_created = stmt->get_int64(7) != 0;
  return t;
}

}  // namespace velmor::scanner::interim

// TEMPORARY: minimal private stand-ins for helpers that other branches are
// building (text and time helpers, the note writer, the search criteria
// helpers and the search result record). Deleted once those are on main.
// Pure functions, safe on any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "util/sqlite.h"

namespace velmor::organize::standin {

inline bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Decodes the code point starting at i (well-formed UTF-8 assumed); returns its length.
inline std::size_t decode_at(std::string_view s, std::size_t i, char32_t& out) {
  auto b = static_cast<unsigned char>(s[i]);
  std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (i + len > s.size()) len = 1;
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  out = c;
  return len;
}

inline std::string trim_unicode(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    char32_t c;
    std::size_t len = decode_at(s, begin, c);
    if (!is_white_space(c)) break;
    begin += len;
  }
  std::size_t end = begin;
  std::size_t pos = begin;
  while (pos < s.size()) {
    char32_t c;
    std::size_t len = decode_at(s, pos, c);
    pos += len;
    if (!is_white_space(c)) end = pos;
  }
  return std::string(s.substr(begin, end - begin));
}

inline std::optional<std::string> trim_to_optional(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string t = trim_unicode(*text);
  if (t.empty()) return std::nullopt;
  return t;
}

inline std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

// Only ASCII here; the real one lower-cases all of Unicode.
inline std::string unicode_lower(std::string_view s) { return ascii_lower(s); }

inline std::string now_rfc3339() {
  auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
  auto secs = std::chrono::time_point_cast<std::chrono::seconds>(now);
  auto micros = (now - secs).count();
  std::string out = fmt::format("{:%Y-%m-%dT%H:%M:%S}", secs);
  if (micros != 0) out += fmt::format(".{:06}", micros);
  return out + "+00:00";
}

inline std::vector<std::int64_t> collect_positive_ids(const std::vector<std::int64_t>& ids) {
  std::vector<std::int64_t> out;
  for (auto id : ids)
    if (id > 0) out.push_back(id);
  return out;
}

inline std::vector<std::string> normalize_folder_paths(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) {
    std::string t = trim_unicode(p);
    for (char& ch : t)
      if (ch == '\\') ch = '/';
    std::size_t b = t.find_first_not_of('/');
    if (b == std::string::npos) continue;
    std::size_t e = t.find_last_not_of('/');
    out.push_back(t.substr(b, e - b + 1));
  }
  return out;
}

inline void write_note(sqlite::Connection& conn, const std::string& entity_type,
                       std::int64_t entity_id, const std::string& body) {
  std::string now = now_rfc3339();
  std::string trimmed = trim_unicode(body);
  if (trimmed.empty()) {
    conn.execute("DELETE FROM notes WHERE entity_type = ?1 AND entity_id = ?2", entity_type, entity_id);
    return;
  }
  conn.execute(
      "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?4) "
      "ON CONFLICT(entity_type, entity_id) DO UPDATE SET body = excluded.body, updated_at = excluded.updated_at",
      entity_type, entity_id, trimmed, now);
}

struct SearchItem {
  std::int64_t id = 0;
  std::string item_type;
  std::string volume_uuid;
  std::string volume_name;
  std::optional<std::string> volume_label;
  std::string volume_status;
  std::string volume_root_path;
  std::string relative_path;
  std::string folder_relative_path;
  std::string name;
  std::string extension;
  std::int64_t size_bytes = 0;
  std::optional<std::int64_t> created_at;
  std::optional<std::int64_t> modified_at;
  bool is_present = false;
};

}  // namespace velmor::organize::standin

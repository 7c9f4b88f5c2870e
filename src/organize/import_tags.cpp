/*
 * Looks a package's tag name up in the run's cache, then in the tags table, and inserts a row when
 * both miss. A table match or an insert puts the id in the cache, so later spellings of the name
 * need no SQL. The cache is not undone by a rollback, so it must not outlive the transaction that
 * filled it.
 */
#include "organize/import_tags.h"

#include "util/error.h"
#include "util/text.h"
#include "util/time.h"

namespace velmor::organize {
namespace {

using util::ascii_lower;
using util::now_rfc3339;
using util::trim_to_optional;
using util::trim_unicode;

}  // namespace

std::int64_t db_resolve_import_tag(sqlite::Connection& conn, ImportTagCache& cache,
                                   const std::string& name, const std::optional<std::string>& color,
                                   ImportIndexesResult& result, const WallClock& clock) {
  std::string trimmed = trim_unicode(name);
  if (trimmed.empty()) throw Error("Tag name cannot be empty");
  std::string key = ascii_lower(trimmed);
  if (auto hit = cache.find(key); hit != cache.end()) return hit->second;

  auto given_color = trim_to_optional(color);
  std::optional<std::int64_t> found_id;
  std::optional<std::string> stored_color;
  {
    // Among names equal but for ASCII case, the oldest tag wins.
    auto stmt =
        conn.cached("SELECT id, color FROM tags WHERE LOWER(name) = LOWER(?1) ORDER BY id LIMIT 1");
    stmt->bind(1, trimmed);
    if (stmt->step()) {
      found_id = stmt->get_int64(0);
      stored_color = stmt->get_opt_text(1);
    }
  }
  if (found_id) {
    // An empty stored colour counts as missing, like NULL. Otherwise the row and its updated_at
    // stay untouched.
    if ((!stored_color || stored_color->empty()) && given_color) {
      conn.execute("UPDATE tags SET color = ?1, updated_at = ?2 WHERE id = ?3", *given_color,
                   now_rfc3339(clock), *found_id);
    }
    cache.emplace(std::move(key), *found_id);
    return *found_id;
  }

  conn.execute("INSERT INTO tags (name, color, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
               trimmed, given_color, now_rfc3339(clock));
  // Read straight after the INSERT, before another insert on this connection can change it.
  std::int64_t id = conn.last_insert_rowid();
  cache.emplace(std::move(key), id);
  ++result.imported_tags;
  return id;
}

}  // namespace velmor::organize

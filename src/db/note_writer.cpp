/*
 * Keeps at most one note row per entity by deleting it or upserting it, and leaves the commit to
 * the caller.
 */
#include "db/note_writer.h"

#include "util/text.h"
#include "util/time.h"

namespace velmor::db {

void write_note(sqlite::Connection& conn, const std::string& entity_type, std::int64_t entity_id,
                const std::string& body, const WallClock& clock) {
  const std::string now = util::now_rfc3339(clock);
  const std::string trimmed = util::trim_unicode(body);
  if (trimmed.empty()) {
    conn.execute("DELETE FROM notes WHERE entity_type = ?1 AND entity_id = ?2", entity_type,
                 entity_id);
    return;
  }
  // A second write meets the UNIQUE pair and updates in place, so id and created_at stay.
  conn.execute(
      "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?4) "
      "ON CONFLICT(entity_type, entity_id) DO UPDATE SET body = excluded.body, "
      "updated_at = excluded.updated_at",
      entity_type, entity_id, trimmed, now);
}

}  // namespace velmor::db

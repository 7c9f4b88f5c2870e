/*
 * Reads and writes notes keyed by entity type and id. Both db_* calls open a connection, normalise
 * the type, check that the entity exists and only then touch its note. The type must be normalised
 * first, because the later steps compare it as exact lower-case text.
 */
#include "organize/notes.h"

#include <fmt/format.h>

#include "db/note_writer.h"
#include "organize/tag_assignment.h"
#include "util/text.h"

namespace velmor::organize {
namespace {

using util::ascii_lower;
using util::trim_unicode;

// Expects a normalised type. The returned note repeats the two arguments; only the body and time
// come from the row.
std::optional<Note> read_note(sqlite::Connection& conn, const std::string& entity_type,
                              std::int64_t entity_id) {
  auto stmt =
      conn.cached("SELECT body, updated_at FROM notes WHERE entity_type = ?1 AND entity_id = ?2");
  stmt->bind_all(entity_type, entity_id);
  if (!stmt->step()) return std::nullopt;
  return Note{entity_type, entity_id, stmt->get_text(0), stmt->get_text(1)};
}

}  // namespace

nlohmann::ordered_json to_json(const Note& note) {
  nlohmann::ordered_json j;
  j["entityType"] = note.entity_type;
  j["entityId"] = note.entity_id;
  j["body"] = note.body;
  j["updatedAt"] = note.updated_at;
  return j;
}

std::string parse_note_entity_type(const std::string& entity_type) {
  std::string normalized = ascii_lower(trim_unicode(entity_type));
  if (normalized == "volume" || normalized == "file" || normalized == "folder") return normalized;
  throw Error(fmt::format("Unsupported note entity type: {}", entity_type));
}

void ensure_note_entity_exists(sqlite::Connection& conn, const std::string& entity_type,
                               std::int64_t entity_id) {
  // Anything but the exact word "volume" goes to the item check, so a raw "Volume" would take the
  // wrong branch.
  if (entity_type != "volume") {
    ensure_item_entity_exists(conn, entity_type, entity_id);
    return;
  }
  if (!conn.query_optional<std::int64_t>("SELECT 1 FROM volumes WHERE id = ?1", entity_id))
    throw Error(fmt::format("Entity volume:{} not found", entity_id));
}

std::optional<Note> db_get_note(const db::Catalog& catalog, const NoteRequest& request) {
  auto conn = db::open_catalog_connection(catalog);
  std::string type = parse_note_entity_type(request.entity_type);
  // Without this check a wrong id would look like an entity that has no note: both would give
  // nothing.
  ensure_note_entity_exists(conn, type, request.entity_id);
  return read_note(conn, type, request.entity_id);
}

std::optional<Note> db_upsert_note(const db::Catalog& catalog, const UpsertNoteRequest& request,
                                   const WallClock& clock) {
  auto conn = db::open_catalog_connection(catalog);
  std::string type = parse_note_entity_type(request.entity_type);
  // Comes before the write, so an empty body for an absent entity fails too instead of passing as
  // a removal.
  ensure_note_entity_exists(conn, type, request.entity_id);
  db::write_note(conn, type, request.entity_id, request.body, clock);
  // Gives the caller the body and time as stored, or nothing when an empty body removed the note.
  return read_note(conn, type, request.entity_id);
}

}  // namespace velmor::organize

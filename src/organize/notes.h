// Notes: one free-text note per volume, folder or file. Reading checks that the
// entity exists; writing goes through write_note, where an empty body removes
// the note. Each db_* call opens and closes its own connection (any thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "db/catalog.h"
#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::organize {

struct Note {
  std::string entity_type;
  std::int64_t entity_id = 0;
  std::string body;
  std::string updated_at;
};

struct NoteRequest {
  std::string entity_type;
  std::int64_t entity_id = 0;
};

struct UpsertNoteRequest {
  std::string entity_type;
  std::int64_t entity_id = 0;
  std::string body;
};

// Keys entityType, entityId, body, updatedAt.
nlohmann::ordered_json to_json(const Note& note);

// "volume", "file" or "folder" from the trimmed, ASCII-lower-cased text;
// otherwise "Unsupported note entity type: {}" with the text as it came.
std::string parse_note_entity_type(const std::string& entity_type);

// Fails with "Entity {type}:{id} not found" when the entity's row is absent.
void ensure_note_entity_exists(sqlite::Connection& conn, const std::string& entity_type,
                               std::int64_t entity_id);

// The entity's note, or nothing when it has none.
std::optional<Note> db_get_note(const db::Catalog& catalog, const NoteRequest& request);

// Writes the trimmed body (an empty one removes the note) and reads it back.
std::optional<Note> db_upsert_note(const db::Catalog& catalog, const UpsertNoteRequest& request,
                                   const WallClock& clock = SystemClock::instance());

}  // namespace velmor::organize

// Tags: user labels with an optional colour, attached to folders and files.
// Creation is an upsert by exact name; the favourites tag "Preferiti" is made
// on first demand. Each db_* call that takes a Catalog opens and closes its own
// connection, so any thread may call it; db_get_tag_by_name runs on the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/catalog.h"
#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::organize {

inline constexpr const char* kFavoritesTagName = "Preferiti";
inline constexpr const char* kFavoritesTagColor = "#f59e0b";

struct Tag {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> color;
  // Either every link of the tag, or only those whose file or folder row
  // still exists; each operation says which.
  std::int64_t item_count = 0;
  std::string created_at;
  std::string updated_at;
};

struct CreateTagRequest {
  std::string name;
  std::optional<std::string> color;
};

struct UpdateTagRequest {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> color;
};

// Keys id, name, color, itemCount, createdAt, updatedAt; no colour is null.
nlohmann::ordered_json to_json(const Tag& tag);

// Maps a row of id, name, color, created_at, updated_at, item_count.
Tag map_tag_row(const sqlite::Statement& row);

// Upsert by the trimmed name: an existing name keeps its id and created_at and
// takes a non-empty colour. Returns the tag with its live count.
Tag db_create_tag(const db::Catalog& catalog, const CreateTagRequest& request,
                  const WallClock& clock = SystemClock::instance());

// Renames and recolours; no colour clears it. Live count.
Tag db_update_tag(const db::Catalog& catalog, const UpdateTagRequest& request,
                  const WallClock& clock = SystemClock::instance());

// True when a row was deleted; the tag's links go with it.
bool db_delete_tag(const db::Catalog& catalog, std::int64_t tag_id);

// Every tag by name, ASCII case ignored, with every link counted.
std::vector<Tag> db_list_tags(const db::Catalog& catalog);

// The tag with exactly this name, with its live count.
std::optional<Tag> db_get_tag_by_name(sqlite::Connection& conn, const std::string& name);

// "Preferiti", created with its colour when no tag has that name.
Tag db_ensure_favorites_tag(const db::Catalog& catalog,
                            const WallClock& clock = SystemClock::instance());

}  // namespace velmor::organize

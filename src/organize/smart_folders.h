// Smart folders: named, stored search criteria. Criteria pass through
// normalize_smart_folder_input on every write; reading a row falls back
// silently for JSON columns that do not parse. Each db_* call that takes a
// Catalog opens and closes its own connection (any thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/catalog.h"
#include "organize/smart_folder_criteria.h"
#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::organize {

struct SmartFolder {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> color;
  std::string query;
  std::optional<std::string> volume_uuid;
  std::vector<std::int64_t> tag_ids;
  std::vector<std::string> extensions;
  std::optional<std::int64_t> min_size_bytes;
  std::optional<std::int64_t> max_size_bytes;
  std::optional<std::string> modified_after;
  std::optional<std::string> modified_before;
  std::optional<std::int64_t> modified_within_amount;
  std::optional<std::string> modified_within_unit;
  bool include_missing = false;
  std::vector<std::string> item_types;
  std::string sort_by;
  std::string sort_direction;
  std::vector<std::string> folder_paths;
  bool include_tagged_folder_descendants = false;
  std::string created_at;
  std::string updated_at;
};

struct UpdateSmartFolderRequest : CreateSmartFolderRequest {
  std::int64_t id = 0;
};

// Keys id ... updatedAt in the record's order; absent values are null.
nlohmann::ordered_json to_json(const SmartFolder& folder);

// Maps a row of the smart_folders columns in the record's order.
SmartFolder map_smart_folder_row(const sqlite::Statement& row);

// All smart folders by name, ASCII case ignored.
std::vector<SmartFolder> db_list_smart_folders(const db::Catalog& catalog);

std::optional<SmartFolder> db_get_smart_folder(sqlite::Connection& conn, std::int64_t id);

// The row write of the commands and the import: the definition into the row
// `id` (updated_at = now), or into a new row (created_at = updated_at = now)
// when absent. The row's id; absent when `id` names no row.
std::optional<std::int64_t> db_write_smart_folder_row(sqlite::Connection& conn,
                                                      const SmartFolderDefinition& definition,
                                                      const std::string& now,
                                                      std::optional<std::int64_t> id);

// Inserts the normalised definition; an existing name fails on its unique constraint.
SmartFolder db_create_smart_folder(const db::Catalog& catalog,
                                   const CreateSmartFolderRequest& request,
                                   const WallClock& clock = SystemClock::instance());

// Replaces every criterion with the request's normalised value.
SmartFolder db_update_smart_folder(const db::Catalog& catalog,
                                   const UpdateSmartFolderRequest& request,
                                   const WallClock& clock = SystemClock::instance());

// True when a row was deleted.
bool db_delete_smart_folder(const db::Catalog& catalog, std::int64_t id);

}  // namespace velmor::organize

// TEMPORARY stand-in for the import helpers of src/organize (tag resolution,
// smart-folder criteria normalisation, the import's counters) until that
// folder lands on main; the same declarations, so the import needs only its
// includes changed. Delete this file and organize_standin.cpp then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/sqlite.h"

namespace velmor::organize {

// Running totals that start at zero and are passed by reference, so several calls can add to one
// result. db_resolve_import_tag raises imported_tags only when it inserts a row, not when it finds
// or recolors an existing tag.
struct ImportIndexesResult {
  std::int64_t files_processed = 0;
  std::int64_t imported_volumes = 0;
  std::int64_t updated_volumes = 0;
  std::int64_t imported_files = 0;
  std::int64_t imported_folders = 0;
  std::int64_t imported_tags = 0;
  std::int64_t imported_smart_folders = 0;
};

using ImportTagCache = std::unordered_map<std::string, std::int64_t>;

// Keep one cache per database and import: its ids are returned without asking the database again.
// After a rollback, drop the cache, since it may hold ids of rows that no longer exist. Throws if
// the name is blank once trimmed.
std::int64_t db_resolve_import_tag(sqlite::Connection& conn, ImportTagCache& cache,
                                   const std::string& name, const std::optional<std::string>& color,
                                   ImportIndexesResult& result);

// Criteria in the form normalize_smart_folder_input produces. The _json members hold JSON arrays
// as text, with "[]" for an empty list, while an unset optional means that no usable value was
// given.
struct SmartFolderDefinition {
  std::string name;
  std::optional<std::string> color;
  std::string query;
  std::optional<std::string> volume_uuid;
  // Distinct positive ids in ascending order, such as [2,5].
  std::string tag_ids_json;
  std::string extensions_json;
  std::optional<std::int64_t> min_size_bytes;
  std::optional<std::int64_t> max_size_bytes;
  std::optional<std::string> modified_after;
  std::optional<std::string> modified_before;
  std::optional<std::int64_t> modified_within_amount;
  std::optional<std::string> modified_within_unit;
  bool include_missing = false;
  // Always names at least one type after normalisation, with "file" before "folder".
  std::string item_types_json;
  std::string sort_by;
  std::string sort_direction;
  // Paths with forward slashes and none at either end.
  std::string folder_paths_json;
  bool include_tagged_folder_descendants = false;
};

SmartFolderDefinition normalize_smart_folder_input(
    const std::string& name, const std::optional<std::string>& color,
    const std::optional<std::string>& query, const std::optional<std::string>& volume_uuid,
    const std::optional<std::vector<std::int64_t>>& tag_ids,
    const std::optional<std::vector<std::string>>& extensions,
    std::optional<std::int64_t> min_size_bytes, std::optional<std::int64_t> max_size_bytes,
    const std::optional<std::string>& modified_after,
    const std::optional<std::string>& modified_before,
    std::optional<std::int64_t> modified_within_amount,
    const std::optional<std::string>& modified_within_unit, bool include_missing,
    const std::optional<std::vector<std::string>>& item_types,
    const std::optional<std::string>& sort_by, const std::optional<std::string>& sort_direction,
    const std::optional<std::vector<std::string>>& folder_paths,
    bool include_tagged_folder_descendants);

}  // namespace velmor::organize

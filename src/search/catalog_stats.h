// Catalog totals (the sums stored on the volume rows) and the statistics of
// one folder's subtree. Each call opens its own connection and only reads;
// any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "db/catalog.h"

namespace velmor::search {

struct FolderStats {
  std::int64_t file_count = 0;
  std::int64_t folder_count = 0;
  std::int64_t total_size_bytes = 0;
};

// (total file count, total size in bytes) over every volume row.
std::pair<std::int64_t, std::int64_t> db_get_catalog_totals(const db::Catalog& catalog);

// Rows of the folder and everything below it, present or missing. Fails with
// "Query returned no rows" for an unknown uuid, then "Root folder has no
// stats" for the root.
FolderStats db_get_folder_stats(const db::Catalog& catalog, const std::string& volume_uuid,
                                const std::string& folder_relative_path);

nlohmann::ordered_json to_json(const FolderStats& stats);

}  // namespace velmor::search

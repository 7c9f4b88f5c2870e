// The file and folder search and its count. Each call reads through the
// calling thread's read connection (read_connection.h), only reads, and holds
// nothing between calls, so any number may run at once on worker threads
// beside a scan or an import.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/catalog.h"
#include "search/search_item.h"

namespace velmor::search {

// The arguments of a search as the command layer decodes them; every field
// but query may be absent.
struct SearchFilesRequest {
  std::string query;
  std::optional<std::string> volume_uuid;
  std::optional<std::uint32_t> limit;
  std::optional<std::uint32_t> offset;
  std::optional<std::vector<std::string>> extensions;
  std::optional<std::uint64_t> min_size_bytes;
  std::optional<std::uint64_t> max_size_bytes;
  std::optional<bool> include_missing;
  std::optional<std::vector<std::int64_t>> tag_ids;
  std::optional<std::string> modified_after;
  std::optional<std::string> modified_before;
  std::optional<std::string> time_field;
  std::optional<std::string> sort_by;
  std::optional<std::string> sort_direction;
  std::optional<std::vector<std::string>> item_types;
  std::optional<std::vector<std::string>> folder_paths;
  std::optional<bool> include_tagged_folder_descendants;
  std::optional<bool> include_system_files;
};

// One page of matching files and folders (files first when unsorted).
std::vector<SearchItem> db_search_files(const db::Catalog& catalog,
                                        const SearchFilesRequest& request);

// The number of entries the same request matches over every page.
std::int64_t db_count_search_files(const db::Catalog& catalog, const SearchFilesRequest& request);

}  // namespace velmor::search

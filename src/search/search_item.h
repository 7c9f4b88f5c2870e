// SearchItem: one file or folder of a search or of a tag's item list, as the
// interface receives it. Plain value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "util/sqlite.h"

namespace velmor::search {

struct SearchItem {
  std::int64_t id = 0;
  std::string item_type;  // "file" or "folder"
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
  std::optional<std::int64_t> created_at;   // Unix seconds
  std::optional<std::int64_t> modified_at;  // Unix seconds
  bool is_present = true;

  bool operator==(const SearchItem&) const = default;
};

// Maps one row whose columns follow the record's field order (is_present
// as 0/1). On the thread that owns the statement.
SearchItem search_item_from_row(const sqlite::Statement& row);

nlohmann::ordered_json to_json(const SearchItem& item);

}  // namespace velmor::search
